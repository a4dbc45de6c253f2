// The loader's module state: one instance for the life of the game process.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "mod/core/host_record.h"

struct LoaderState {
  std::wstring mod_folder;  // set once at attach; the record points to its text

  // The loaded core copy and its entry points; all null when none is loaded.
  HMODULE core_module = nullptr;
  KrInitFn init = nullptr;
  KrShutdownFn shutdown = nullptr;
  KrMessageFn on_message = nullptr;
  KrTickFn tick = nullptr;
  KrBusyFn busy = nullptr;

  bool disabled = false;  // the loaded core gets no tick and no message
  // KR_Init returned 1 or faulted: the core may hold hooks and a thread, so it is
  // shut down before it is freed. A core that refused holds nothing.
  bool started = false;
  int32_t call_depth = 0;  // calls into the core now on the stack
  int32_t load_counter = 0;
  std::wstring copy_path;
  FILETIME core_write_time = {};
  uint64_t last_dev_check = 0;

  // Set by the start-up thread; game_proc is read by the UI thread as soon as the
  // window procedure is replaced, so it is accessed atomically.
  HWND game_window = nullptr;
  WNDPROC game_proc = nullptr;
  bool supported = false;
  char exe_sha256[65] = {};
  HostRecord record = {};

  bool load_requested = false;    // the private load message was handled
  bool reload_pending = false;    // asked for while the core was on the stack
  bool teardown_pending = false;  // the window went while the core was on the stack
  bool window_gone = false;
};

extern LoaderState g_loader;
