// The loader's test core (see test_core.h).
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "loader/tests/test_core.h"
#include "mod/assembly/entry_shield_win.h"
#include "mod/core/host_record.h"

namespace {

// Set by Init from the host's record; until then, Log writes nothing.
const HostRecord* g_host = nullptr;
// These flags are set by Init only when it does not refuse, and tick_fault is set only on the
// first load (reloaded 0).
bool g_tick_fault = false;
bool g_busy = false;
bool g_shutdown_fault = false;
bool g_shutdown_keep = false;
std::string g_throw;  // the entry functions that throw, by the words "throw_<entry>"
int g_ticks = 0;

void Log(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
void Log(const char* format, ...) {
  if (g_host == nullptr || g_host->log == nullptr) return;
  // vsnprintf cuts lines longer than 511 characters.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_host->log(line);
}

// The volatile store through a null pointer is kept by the compiler and raises an access
// violation.
void Fault() { *static_cast<volatile int*>(nullptr) = 1; }

// Reads up to 255 bytes of testcore.txt; a missing file gives empty text, so no behaviour is
// chosen. Words are matched as substrings anywhere in the text.
std::string Behaviour(const HostRecord* record) {
  std::wstring path = std::wstring(record->mod_folder) + L"\\testcore.txt";
  FILE* file = _wfopen(path.c_str(), L"r");
  if (file == nullptr) return std::string();
  char text[256] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  return std::string(text, n);
}

bool Has(const std::string& behaviour, const char* word) { return behaviour.find(word) != std::string::npos; }

// Key presses, timers, WM_NCDESTROY and every message from WM_APP up, which covers the kCore
// messages.
[[maybe_unused]] bool Logged(UINT message) {
  return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_TIMER || message == WM_NCDESTROY ||
         message >= WM_APP;
}

void NestedLoop(DWORD milliseconds) {
  Log("testcore: nested loop begins");
  const ULONGLONG end = GetTickCount64() + milliseconds;
  MSG message;
  while (GetTickCount64() < end) {
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      Sleep(5);
      continue;
    }
    // WM_QUIT is posted again so the loop outside also sees it and stops.
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  Log("testcore: nested loop ends");
}

// A C++ exception out of the entry, as the core's own code might throw one.
void ThrowIf(const char* entry) {
  if (g_throw.find(std::string("throw_") + entry) != std::string::npos) throw std::runtime_error("thrown in the core");
}

int32_t Init(const HostRecord* record) {
  // A null record or another layout version is refused before g_host is set, so nothing is logged.
  if (record == nullptr || record->layout_version != kHostLayoutVersion) return 0;
  g_host = record;
  const std::string behaviour = Behaviour(record);
  wchar_t self[MAX_PATH] = {};
  HMODULE module = nullptr;
  // Finds the module holding KR_Init without taking a new reference, so the log names the file
  // actually loaded.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&KR_Init), &module);
  GetModuleFileNameW(module, self, MAX_PATH);
  const wchar_t* name = std::wcsrchr(self, L'\\');
  Log("testcore: init %ls reloaded %d supported %d", name != nullptr ? name + 1 : self, record->reloaded,
      record->supported);
  // Faults come before the loops and refuse after them, so init_loop with refuse still runs its
  // loop and then returns 0.
  if (Has(behaviour, "init_fault")) Fault();
  if (Has(behaviour, "init_loop")) NestedLoop(1500);
  if (Has(behaviour, "loop_then_fault")) {
    NestedLoop(1500);
    Fault();
  }
  if (Has(behaviour, "refuse")) return 0;
  g_tick_fault = Has(behaviour, "tick_fault") && record->reloaded == 0;
  g_busy = Has(behaviour, "busy");
  g_shutdown_fault = Has(behaviour, "shutdown_fault");
  g_shutdown_keep = Has(behaviour, "shutdown_keep");
  // ThrowIf looks for throw_<entry> anywhere in this whole text.
  g_throw = behaviour;
  ThrowIf("init");
  return 1;
}

}  // namespace

extern "C" {

__declspec(dllexport) int32_t KR_Init(const HostRecord* record) {
  return Shielded("KR_Init", &Log, [&] { return Init(record); });
}

__declspec(dllexport) void KR_OnTick() {
  Shielded("KR_OnTick", &Log, [] {
    ++g_ticks;
    Log("testcore: tick %d", g_ticks);
    // Only the third tick faults or throws; later ticks run normally.
    if (g_tick_fault && g_ticks == 3) Fault();
    if (g_ticks == 3) ThrowIf("tick");
  });
}

#ifndef KR_TEST_CORE_WITHOUT_MESSAGES
__declspec(dllexport) int32_t KR_OnMessage(void*, uint32_t message, uintptr_t word, intptr_t, intptr_t* result) {
  return Shielded("KR_OnMessage", &Log, [&]() -> int32_t {
    if (message == kCoreThrow) ThrowIf("message");
    if (Logged(message)) Log("testcore: message 0x%x 0x%llx", message, static_cast<unsigned long long>(word));
    switch (message) {
      case kCorePoison:
        Fault();
        return 0;
      case kCoreHandleStore:
        *result = static_cast<intptr_t>(0x1234 + word);
        return 1;
      case kCoreHandleNoStore:
        return 1;
      case kCoreNegative:
        return -1;
      case kCoreNestedLoop:
        NestedLoop(static_cast<DWORD>(word));
        return 0;
      default:
        return 0;
    }
  });
}
#endif

__declspec(dllexport) int32_t KR_Busy() {
  return Shielded("KR_Busy", &Log, []() -> int32_t {
    ThrowIf("busy");
    return g_busy ? 1 : 0;
  });
}

__declspec(dllexport) void KR_Shutdown() {
  Shielded("KR_Shutdown", &Log, [] {
    Log("testcore: shutdown");
    if (g_shutdown_fault) Fault();
    ThrowIf("shutdown");
    // Raised after the log line and the fault and throw checks, with no arguments.
    if (g_shutdown_keep) RaiseException(kCoreKeepLoadedCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  });
}
}
