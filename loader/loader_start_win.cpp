/*
 * Runs start-up. Attach sets up the mod folder and the log, then starts a worker thread, which
 * hashes the executable, waits for the game window and subclasses it. The worker reaches the UI
 * thread only through g_loader, the atomically stored game procedure and a posted load message, so
 * the core is first loaded on the window's own thread.
 */
#include "loader/loader_start.h"

#include <cstring>

#include "loader/build_check.h"
#include "loader/build_hash.h"
#include "loader/core_host.h"
#include "loader/loader_log.h"
#include "loader/loader_state.h"
#include "loader/mod_paths.h"
#include "loader/window_messages.h"

void LoaderAttach(HMODULE self) {
  DisableThreadLibraryCalls(self);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  g_loader.mod_folder = ModFolderFor(path);
  CreateDirectoryW(g_loader.mod_folder.c_str(), nullptr);
  OpenLoaderLog((g_loader.mod_folder + L"\\Kestrune.log").c_str());
  LoaderLog("Kestrune loader starting");
  // Under the system's loader lock: start the thread, never wait for it.
  HANDLE thread = CreateThread(nullptr, 0, &LoaderWorker, nullptr, 0, nullptr);
  // The handle is closed at once; the thread keeps running on its own.
  if (thread != nullptr) CloseHandle(thread);
}

void HashGameExe() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::string digest = HashFileSha256(path);
  // Any text other than 64 characters, including the empty failure text, leaves supported false
  // and the digest all zero bytes.
  if (digest.size() != sizeof g_loader.exe_sha256 - 1) {
    LoaderLog("cannot hash Sims.exe");
    return;
  }
  // The terminator is copied too, filling all 65 bytes.
  std::memcpy(g_loader.exe_sha256, digest.c_str(), digest.size() + 1);
  g_loader.supported = IsSupportedDigest(g_loader.exe_sha256, kSupportedExeSha256);
  LoaderLogf("Sims.exe sha256 %s (%s)", g_loader.exe_sha256, g_loader.supported ? "supported" : "UNSUPPORTED build");
}

BOOL CALLBACK MatchGameWindow(HWND window, LPARAM search_param) {
  auto* search = reinterpret_cast<GameWindowSearch*>(search_param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process_id) return TRUE;
  char name[32];
  // A class name longer than the buffer comes back cut and so does not match.
  if (GetClassNameA(window, name, sizeof name) == 0 || std::strcmp(name, "Gonzo") != 0) return TRUE;
  search->found = window;
  // Returning FALSE stops EnumWindows at the first match; TRUE goes on to the next window.
  return FALSE;
}

HWND FindGameWindow(int searches) {
  GameWindowSearch search;
  search.process_id = GetCurrentProcessId();
  // With the defaults, 6000 searches 50 ms apart wait about five minutes.
  for (int i = 0; i < searches && search.found == nullptr; ++i) {
    EnumWindows(&MatchGameWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(kWindowSearchPauseMs);
  }
  return search.found;
}

void SubclassGameWindow(HWND window) {
  g_loader.game_window = window;
  HostRecord& record = g_loader.record;
  record.layout_version = kHostLayoutVersion;
  record.game_window = window;
  record.game_module = GameImageBase();
  record.mod_folder = g_loader.mod_folder.c_str();
  record.supported = g_loader.supported ? 1 : 0;
  record.exe_sha256 = g_loader.exe_sha256;
  record.log = &LoaderLog;

  // The game's procedure is stored before ours is in place: the window may get a
  // message the moment its procedure slot changes.
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  __atomic_store_n(&g_loader.game_proc, current, __ATOMIC_RELEASE);
  SetLastError(0);
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LoaderWindowProc)));
  // If the slot changed between the read and the write, the procedure that was actually replaced
  // is the one kept.
  if (previous != nullptr && previous != current) __atomic_store_n(&g_loader.game_proc, previous, __ATOMIC_RELEASE);
  LoaderLogf("subclassed window %p (game proc %p)", static_cast<void*>(window), reinterpret_cast<void*>(previous));
  // The load message makes the UI thread, not this one, load the core inside LoaderWindowProc.
  PostMessageA(window, kLoadCoreMessage, 0, 0);
}

DWORD WINAPI LoaderWorker(void*) {
  HashGameExe();
  HWND window = FindGameWindow();
  if (window == nullptr) {
    LoaderLog("game window not found; mod inactive");
    return 0;
  }
  Sleep(kWindowSettleMs);
  SubclassGameWindow(window);
  return 0;
}
