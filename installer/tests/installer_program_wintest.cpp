// KestruneInstallerOffline.exe without --cli: its window appears under the
// frame's title (found by EnumWindows, as FindWindowW would, but only among the
// program's own) and WM_CLOSE ends the program with status 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<size_t>(
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

struct Search {
  DWORD process = 0;
  HWND found = nullptr;
};

// The frame of that process alone: other tests may show a frame of the same title.
BOOL CALLBACK FindFrame(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t title[128] = {};
  GetWindowTextW(window, title, 128);
  if (owner == search->process && std::wstring(title) == L"The Sims Legacy Collection Brenmoor") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

TEST(InstallerProgram, WindowAppearsAndClosesWithStatusZero) {
  if (!KR_INSTALLER_HAS_WINDOW) GTEST_SKIP() << "this build was configured before its wxMSW existed";
  std::wstring command = L"\"" + Wide(KR_INSTALLER_EXE) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  HWND window = nullptr;
  for (int i = 0; i < 600 && window == nullptr; ++i) {
    Search search;
    search.process = process.dwProcessId;
    EnumWindows(&FindFrame, reinterpret_cast<LPARAM>(&search));
    window = search.found;
    if (window == nullptr) Sleep(50);
  }
  EXPECT_NE(window, nullptr) << "no window within 30 s";
  if (window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
  const DWORD waited = WaitForSingleObject(process.hProcess, 20000);
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, 5000);
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_EQ(code, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
