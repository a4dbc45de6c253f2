// KestruneInstallerOffline.exe: a window program whose --cli mode talks to the
// console of the process that started it.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "installer/src/app/embedded_release.h"
#include "installer/src/console/console_flow.h"
#include "installer/src/console/console_io.h"
#include "installer/src/core/install/installer_messages.h"
#include "installer/src/core/install/utf8_text.h"
#include "installer/src/gui/window_app.h"
#include "installer/src/gui/window_messages.h"

namespace {

bool HasCliArgument() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return false;
  bool cli = false;
  for (int i = 0; i < count; ++i) cli = cli || std::wstring(arguments[i]) == L"--cli";
  LocalFree(arguments);
  return cli;
}

int InstallerMain() {
  const GameProfile& profile = GameProfiles[0];
  const EmbeddedRelease release = LoadEmbeddedRelease();
  if (HasCliArgument()) {
    // Fails when the parent has no console (started from the desktop) or when
    // the handles are already inherited: both are fine.
    AttachConsole(ATTACH_PARENT_PROCESS);
    return RunConsoleFlow(profile, release, StandardConsoleIo());
  }
  // wx is started only here: the console mode never needs a display.
  const int code = RunWindowApp(profile, release);
  if (code != 0) {
    const std::u16string detail = Utf16FromUtf8(FillIn(kMsgExitedWithCode, {std::to_string(code)}));
    const std::u16string caption = Utf16FromUtf8(kMsgStartFailed);
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(detail.c_str()),
                reinterpret_cast<const wchar_t*>(caption.c_str()), MB_ICONERROR | MB_OK);
    return 1;
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return InstallerMain(); }
