// A small host for the mod library: loads Kestrune.dll, fills the host record as
// the loader would, calls the entry functions and prints every log line.
#include <windows.h>

#include <cstdio>
#include <string>

#include "mod/core/host_record.h"

namespace {

// Given to the library as its log callback; the flush makes each line appear at once even when
// stdout is a pipe.
void PrintLine(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// Casts the export to the entry type Fn. A missing export yields null, which wmain checks before
// any call.
template <class Fn>
Fn Entry(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// With no separator find_last_of gives npos, and substr(0, npos) returns the whole path.
std::wstring Folder(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

}  // namespace

// All arguments are optional: the library path (default Kestrune.dll beside this program), the mod
// folder (default the library's folder), and the supported flag. That flag is true when absent or
// when the third argument starts with '1'.
int wmain(int argc, wchar_t** argv) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring dll = argc > 1 ? argv[1] : Folder(self) + L"\\Kestrune.dll";
  const std::wstring mod_folder = argc > 2 ? argv[2] : Folder(dll);
  const bool supported = argc > 3 ? argv[3][0] == L'1' : true;

  HMODULE core = LoadLibraryW(dll.c_str());
  if (core == nullptr) {
    std::fprintf(stderr, "cannot load %ls (error %lu)\n", dll.c_str(), GetLastError());
    return 2;
  }
  auto init = Entry<KrInitFn>(core, "KR_Init");
  auto tick = Entry<KrTickFn>(core, "KR_OnTick");
  auto on_message = Entry<KrMessageFn>(core, "KR_OnMessage");
  auto busy = Entry<KrBusyFn>(core, "KR_Busy");
  auto shutdown = Entry<KrShutdownFn>(core, "KR_Shutdown");
  // Every entry is required; a load failure or any missing export returns 2 before the library is
  // called.
  if (!init || !tick || !on_message || !busy || !shutdown) {
    std::fprintf(stderr, "core is missing exports\n");
    return 2;
  }

  // Zero-initialised, so unset fields are zero. mod_folder points into a local string that lives
  // until after FreeLibrary.
  HostRecord record{};
  record.layout_version = kHostLayoutVersion;
  record.game_module = GetModuleHandleW(nullptr);
  record.mod_folder = mod_folder.c_str();
  record.supported = supported ? 1 : 0;
  record.exe_sha256 = "0000000000000000000000000000000000000000000000000000000000000000";
  record.log = &PrintLine;

  std::printf("KR_Init -> %d\n", init(&record));
  // Three ticks, then an F1 key-down with result set to 7; only the return values are printed.
  for (int i = 0; i < 3; ++i) tick();
  intptr_t result = 7;
  std::printf("KR_OnMessage(WM_KEYDOWN F1) -> %d\n", on_message(nullptr, WM_KEYDOWN, VK_F1, 0, &result));
  std::printf("KR_Busy -> %d\n", busy());
  shutdown();
  FreeLibrary(core);
  return 0;
}
