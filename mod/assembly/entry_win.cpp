/*
 * Implements the five entry functions the loader calls. Each body runs inside Shielded, which logs
 * through LogLine and turns an escaping exception into kCoreExceptionCode. KR_Init builds the core
 * from the host record and sets core.active; KR_OnTick, KR_OnMessage and KR_Busy check that flag
 * before doing their work. KR_Shutdown removes the hooks, waits for detours to leave, and clears
 * active. A development-only hand-back of the foreground is armed at init from a file in the mod
 * folder and carried out on later ticks.
 */
#include <windows.h>

#include <exception>
#include <string>

#include "mod/core/game_access/class_test.h"
#include "mod/core/core_state.h"
#include "mod/assembly/entry.h"
#include "mod/assembly/entry_shield_win.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/hooks.h"
#include "mod/core/key_filter.h"
#include "mod/core/text/language.h"
#include "mod/core/log.h"
#include "mod/core/settings.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/speech/speech_client.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/manual/manual.h"
#include "mod/screens/navigation/navigator.h"

namespace {

// If the game window has not come to the foreground within 60000 ms of init, the hand-back request
// lapses.
constexpr uint64_t kHandBackWindowMs = 60000;

template <class F>
auto Shielded(const char* entry, F&& body) -> decltype(body()) {
  // Binds LogLine as the log function, so the entry bodies here only pass their own name.
  return ::Shielded(entry, &LogLine, static_cast<F&&>(body));
}

std::wstring ModPath(const HostRecord* record, const wchar_t* name) {
  // A null mod folder yields "\name". For example, folder L"D:\\mod" with name L"dev.txt" gives
  // "D:\mod\dev.txt".
  std::wstring path = record->mod_folder != nullptr ? record->mod_folder : L"";
  path += L'\\';
  path += name;
  return path;
}

int32_t InitCore(const HostRecord* record) {
  // A missing record, or a layout version other than kHostLayoutVersion, returns 0 before anything
  // is set up, because the record's fields may not lie where this code reads them.
  if (record == nullptr || record->layout_version != kHostLayoutVersion) return 0;
  CoreState& core = MutableCore();
  // Development mode depends only on whether dev.txt exists in the mod folder.
  const bool development = FileInModFolder(record, L"dev.txt");
  SetHost(record, development);
  LogLine("Kestrune core init (built %s %s)", __DATE__, __TIME__);
  SetSettingsPath(record->mod_folder);
  SetDocsFolder(record->mod_folder);
  core.game_window = record->game_window;
  if (development) ReadReturnFocus(record);
  ChooseLanguage();
  StartSpeechClient(record->mod_folder);

  // An unsupported build still returns 1. Logging, settings, language and speech are up so the
  // message can be spoken, but no hooks are installed and active stays false, so the tick, message
  // and busy handlers find the core inactive.
  if (record->supported == 0) {
    LogLine("unsupported Sims.exe build %s: installing nothing",
            record->exe_sha256 != nullptr ? record->exe_sha256 : "");
    Speak(ModText(kMsgUnsupportedGame), false);
    return 1;
  }

  // The game module handle is passed on as a 32-bit address.
  CheckSignatures(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record->game_module)));
  ApplyGameLanguage(GameLanguageNumber());
  core.force_active = FileInModFolder(record, L"force_active.txt");
  InstallHooks(core.force_active);
  ResetUiState();
  if (core.force_active) LogLine("development: forcing the game's app-active flag on");
  // Set last, so tick and message handling start only once hooks and UI state exist; an exception
  // thrown before this point leaves it false.
  core.active = true;
  // The loaded announcement is skipped whenever record->reloaded is nonzero.
  if (record->reloaded == 0) Speak(std::string(ModText(kMsgKestruneLoaded)) + ". " + ModText(kMsgControlShiftF1Opens), false);
  return 1;
}

}  // namespace

bool FileInModFolder(const HostRecord* record, const wchar_t* name) {
  if (record == nullptr || record->mod_folder == nullptr) return false;
  // Any readable attributes count, so a folder of that name also counts as present.
  return GetFileAttributesW(ModPath(record, name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ReadReturnFocus(const HostRecord* record) {
  const std::wstring path = ModPath(record, L"return_focus.txt");
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char text[32] = {};
  DWORD read = 0;
  // At most 31 bytes go into a zeroed 32-byte buffer, so the text ends in a zero for
  // ParseReturnFocusText. A failed read leaves it empty.
  ReadFile(file, text, 31, &read, nullptr);
  CloseHandle(file);
  // The file is deleted after one read, so a request applies to the current init only.
  DeleteFileW(path.c_str());
  CoreState& core = MutableCore();
  core.return_window = reinterpret_cast<void*>(static_cast<uintptr_t>(ParseReturnFocusText(text)));
  core.return_deadline = GetTickCount64() + kHandBackWindowMs;
  LogLine("development: will hand the foreground back to window %p", core.return_window);
}

void HandBackForeground() {
  CoreState& core = MutableCore();
  if (core.return_window == nullptr) return;
  HWND target = static_cast<HWND>(core.return_window);
  // An expired deadline or a window that no longer exists cancels the request for good.
  if (GetTickCount64() > core.return_deadline || !IsWindow(target)) {
    core.return_window = nullptr;
    return;
  }
  // Waits, tick after tick, until the game window is in the foreground. It then hands over once
  // and clears the request, whatever SetForegroundWindow reports.
  if (GetForegroundWindow() != static_cast<HWND>(core.game_window)) return;
  const BOOL done = SetForegroundWindow(target);
  LogLine("development: handed the foreground back to %p (%d)", core.return_window, static_cast<int>(done));
  core.return_window = nullptr;
}

extern "C" {

int32_t KR_CDECL KR_Init(const HostRecord* record) {
  return Shielded("KR_Init", [&] { return InitCore(record); });
}

void KR_CDECL KR_OnTick() {
  // A fault inside a detour is handed to the loader as an entry function's fault:
  // it disables the core as for any other.
  if (DetoursFaulted()) RaiseException(DetourFaultCode() != 0 ? DetourFaultCode() : kCoreExceptionCode,
                                       EXCEPTION_NONCONTINUABLE, 0, nullptr);
  Shielded("KR_OnTick", [] {
    // Runs before the active check, so the hand-back also happens when the core is inactive, as on
    // an unsupported build.
    HandBackForeground();
    const CoreState& core = Core();
    if (!core.active) return;
    if (core.force_active) KeepGameActive();
    TickUi();
  });
}

int32_t KR_CDECL KR_OnMessage(void*, uint32_t message, uintptr_t word, intptr_t long_param, intptr_t* result) {
  return Shielded("KR_OnMessage", [&]() -> int32_t {
    // Returns 0 for a message the core did not take. A return of 1 means it was dispatched, and
    // result, when given, is set to 0.
    if (!Core().active || DetoursFaulted()) return 0;
    if (!DispatchRoutedMessage(RouteMessage(message), word, long_param)) return 0;
    if (result != nullptr) *result = 0;
    return 1;
  });
}

int32_t KR_CDECL KR_Busy() {
  // Returns 1 only while the core is active and a hooked call is in progress.
  return Shielded("KR_Busy", []() -> int32_t { return Core().active && InHookedCall() ? 1 : 0; });
}

void KR_CDECL KR_Shutdown() {
  // Becomes true when RemoveHooks fails, in which case the wait is skipped, or when detours have
  // not left within kDetourLeaveMs. It is acted on after the shielded body has done its remaining
  // cleanup.
  bool keep_loaded = false;
  Shielded("KR_Shutdown", [&] {
    LogLine("Kestrune core shutdown");
    // Whatever active says: a start-up that faulted after InstallHooks left hooks
    // that would jump into a freed library.
    keep_loaded = !RemoveHooks() || !WaitForDetoursToLeave(kDetourLeaveMs);
    ClearTypeCache();
    MutableCore().active = false;
    StopSpeechClient();
  });
  if (keep_loaded) RaiseException(kCoreKeepLoadedCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

}  // extern "C"
