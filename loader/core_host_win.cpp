/*
 * Hosts the core DLL on the game's UI thread. LoaderWindowProc sees every message: the private
 * load message runs LoadCore and starts the timer, the timer drives the tick and the dev reload
 * check, the hot key asks for a reload, and other messages go to the core first and then to the
 * game's procedure. Each call into the core runs inside Guarded and is counted in call_depth.
 * While that count is above zero, unloading and reloading wait as pending flags that AfterCoreCall
 * carries out once the outermost call has returned. A fault disables the core but leaves it
 * loaded.
 */
#include "loader/core_host.h"

#include "loader/loader_log.h"
#include "loader/loader_state.h"
#include "loader/mod_paths.h"
#include "loader/window_messages.h"
#include "mod/assembly/entry.h"
#include "mod/core/seh_guard.h"

LoaderState g_loader;

namespace {

// DevReloadCheck looks at the files at most once per second, however often the timer fires.
constexpr uint64_t kDevCheckIntervalMs = 1000;
constexpr DWORD kDevReloadPauseMs = 300;

std::wstring CoreSourcePath() { return g_loader.mod_folder + L"\\Kestrune.dll"; }

// A core that refused to start or faulted stays loaded but counts as not running, so it gets no
// tick and no message.
bool CoreRunning() { return g_loader.core_module != nullptr && !g_loader.disabled; }

// Forgets the loaded copy and its entry points without freeing anything; callers free the module
// first when they can.
void ClearCore() {
  g_loader.core_module = nullptr;
  g_loader.init = nullptr;
  g_loader.shutdown = nullptr;
  g_loader.on_message = nullptr;
  g_loader.tick = nullptr;
  g_loader.busy = nullptr;
  g_loader.disabled = false;
  g_loader.started = false;
}

template <class Fn>
Fn CoreEntry(HMODULE module, const char* name) {
  // The result is null when the export is absent; the cast goes through void* because
  // GetProcAddress returns a generic function pointer.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Work that had to wait while core code was on the stack runs once the outermost
// call into the core has returned.
void AfterCoreCall() {
  // Nested calls leave the work to the outermost one. A pending teardown wins over a pending
  // reload, and its flag is cleared first, so a core found busy at that moment stays loaded for
  // good.
  if (g_loader.call_depth > 0) return;
  if (g_loader.teardown_pending) {
    g_loader.teardown_pending = false;
    if (CoreIsBusy()) {
      LoaderLog("core busy when the game window went; it stays loaded");
      return;
    }
    UnloadCore();
    return;
  }
  // When the core is busy the reload stays pending, and the next timer event or returning call
  // tries again.
  if (g_loader.reload_pending && !g_loader.window_gone && !CoreIsBusy()) {
    g_loader.reload_pending = false;
    ReloadCore();
  }
}

// Reloads at once when nothing of the core is running; otherwise the flag hands the reload to
// OnCoreTimer or AfterCoreCall, and only the first request is logged.
void RequestReload() {
  if (!CoreIsBusy()) {
    ReloadCore();
    return;
  }
  if (!g_loader.reload_pending) LoaderLog("reload requested; it waits until the core is off the stack");
  g_loader.reload_pending = true;
}

// The pending reload and the dev check run before the tick, so a fresh copy already gets this
// tick. A faulting tick disables the core without unloading it.
void OnCoreTimer() {
  if (g_loader.reload_pending && !CoreIsBusy()) {
    g_loader.reload_pending = false;
    ReloadCore();
  }
  DevReloadCheck();
  if (!CoreRunning()) {
    AfterCoreCall();
    return;
  }
  uint32_t code = 0;
  ++g_loader.call_depth;
  const bool ok = GuardedTick(&code);
  --g_loader.call_depth;
  if (!ok) {
    LoaderLogf("core crashed in tick (exception 0x%08lx); core disabled", static_cast<unsigned long>(code));
    g_loader.disabled = true;
  }
  AfterCoreCall();
}

// Runs on WM_NCDESTROY. window_gone blocks any later load or reload. The core is unloaded now,
// after its return, or not at all when it reports busy. The game's own procedure goes back into
// the window.
void TearDown(HWND window) {
  KillTimer(window, kCoreTimerId);
  g_loader.window_gone = true;
  g_loader.reload_pending = false;
  if (g_loader.core_module != nullptr) {
    if (g_loader.call_depth > 0) {
      LoaderLog("game window destroyed while the core is on the stack; unloading once it returns");
      g_loader.teardown_pending = true;
    } else if (CoreIsBusy()) {
      LoaderLog("core busy when the game window went; it stays loaded");
    } else {
      UnloadCore();
    }
  }
  WNDPROC proc = __atomic_load_n(&g_loader.game_proc, __ATOMIC_ACQUIRE);
  if (proc != nullptr) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
}

bool IsHotKeyMessage(UINT message, WPARAM word) {
  // Only a key-down or system key-down of F12 reaches IsReloadHotKey. GetKeyState is negative
  // while a key is held.
  if ((message != kWmKeyDown && message != kWmSysKeyDown) || word != kVkF12) return false;
  return IsReloadHotKey(message, word, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0);
}

}  // namespace

LRESULT CallGameProc(HWND window, UINT message, WPARAM word, LPARAM long_param) {
  // game_proc is written by the start-up thread, hence the atomic load.
  WNDPROC proc = __atomic_load_n(&g_loader.game_proc, __ATOMIC_ACQUIRE);
  if (proc == nullptr) return DefWindowProcA(window, message, word, long_param);
  return CallWindowProcA(proc, window, message, word, long_param);
}

LRESULT CALLBACK LoaderWindowProc(HWND window, UINT message, WPARAM word, LPARAM long_param) {
  if (message == kLoadCoreMessage) {
    // load_requested makes a repeated load message harmless. The timer is started only when the
    // window did not go while KR_Init ran.
    if (!g_loader.load_requested && !g_loader.window_gone) {
      g_loader.load_requested = true;
      LoadCore();
      if (!g_loader.window_gone) SetTimer(window, kCoreTimerId, kCoreTimerMs, nullptr);
      AfterCoreCall();
    }
    return 0;
  }
  if (message == kWmTimer && word == kCoreTimerId) {
    OnCoreTimer();
    return 0;
  }
  if (IsHotKeyMessage(message, word)) {
    if (!g_loader.window_gone) RequestReload();
    AfterCoreCall();
    return 0;
  }
  // The core answers first: above zero means handled and its result is returned, zero passes the
  // message to the game, and a fault disables the core.
  bool handled = false;
  intptr_t result = 0;
  if (CoreRunning()) {
    uint32_t code = 0;
    ++g_loader.call_depth;
    const int32_t r = GuardedMessage(window, message, word, long_param, &result, &code);
    --g_loader.call_depth;
    if (r < 0) {
      LoaderLogf("core crashed in message 0x%x (exception 0x%08lx); core disabled", message,
                 static_cast<unsigned long>(code));
      g_loader.disabled = true;
    }
    handled = r > 0;
  }
  // Pending work (a deferred teardown or reload) is carried out on every path.
  AfterCoreCall();
  // The window is going whatever the core answered: the core must not outlive it.
  if (message == kWmNcDestroy) TearDown(window);
  if (handled) return result;
  return CallGameProc(window, message, word, long_param);
}

bool CoreFileTime(const wchar_t* path, FILETIME* time) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // On failure *time is left unchanged.
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
  *time = data.ftLastWriteTime;
  return true;
}

// The core runs from a numbered copy in the run folder, leaving the source file free to be
// rewritten for a reload. load_counter rises even when the copy or load fails, so every attempt
// gets a new file name. KR_Busy is optional; the other four exports are required.
void LoadCore() {
  const std::wstring source = CoreSourcePath();
  FILETIME write_time;
  // DevReloadCheck compares the source's write time against this one.
  if (CoreFileTime(source.c_str(), &write_time)) g_loader.core_write_time = write_time;
  CreateDirectoryW((g_loader.mod_folder + L"\\run").c_str(), nullptr);
  ++g_loader.load_counter;
  g_loader.copy_path = CoreCopyPath(g_loader.mod_folder, GetCurrentProcessId(), g_loader.load_counter);
  if (!CopyFileW(source.c_str(), g_loader.copy_path.c_str(), FALSE)) {
    const DWORD error = GetLastError();
    LoaderLogf("cannot copy %s (error %lu)", LoaderUtf8(source).c_str(), error);
    return;
  }
  HMODULE module = LoadLibraryW(g_loader.copy_path.c_str());
  if (module == nullptr) {
    LoaderLogf("cannot load core (error %lu)", GetLastError());
    return;
  }
  auto init = CoreEntry<KrInitFn>(module, "KR_Init");
  auto shutdown = CoreEntry<KrShutdownFn>(module, "KR_Shutdown");
  auto on_message = CoreEntry<KrMessageFn>(module, "KR_OnMessage");
  auto tick = CoreEntry<KrTickFn>(module, "KR_OnTick");
  auto busy = CoreEntry<KrBusyFn>(module, "KR_Busy");
  if (init == nullptr || shutdown == nullptr || on_message == nullptr || tick == nullptr) {
    LoaderLog("core is missing exports");
    FreeLibrary(module);
    ClearCore();
    return;
  }
  g_loader.core_module = module;
  g_loader.init = init;
  g_loader.shutdown = shutdown;
  g_loader.on_message = on_message;
  g_loader.tick = tick;
  g_loader.busy = busy;
  // Nothing but KR_Init reaches the core before it has answered.
  g_loader.disabled = true;
  g_loader.started = false;
  // Counts earlier attempts, failed ones too: load 1 gives 0, and load 2 or later gives 1.
  g_loader.record.reloaded = g_loader.load_counter > 1 ? 1 : 0;
  bool faulted = false;
  ++g_loader.call_depth;
  const int32_t r = GuardedInit(&faulted);
  --g_loader.call_depth;
  LoaderLogf("core loaded (load %d), KR_Init -> %d", static_cast<int>(g_loader.load_counter), static_cast<int>(r));
  // An answer of 1 gives started true and disabled false. Any other answer disables the core: r =
  // 0 gives started false, while a fault still sets started so that UnloadCore shuts the core
  // down.
  g_loader.started = r == 1 || faulted;
  g_loader.disabled = r != 1;
}

// KR_Shutdown is called only for a started core. If it faults or reports kCoreKeepLoadedCode, the
// module is not freed and its copy is kept. The state is still cleared, so the loader forgets that
// module and a later load makes a new copy.
void UnloadCore() {
  if (g_loader.core_module == nullptr) return;
  bool free_library = true;
  if (g_loader.shutdown != nullptr && g_loader.started) {
    uint32_t code = 0;
    ++g_loader.call_depth;
    const bool ok = GuardedShutdown(&code);
    --g_loader.call_depth;
    if (!ok && code == kCoreKeepLoadedCode) {
      // Its hooks are not all gone, or a detour still runs on another thread.
      LoaderLog("core could not let go of its hooks; it stays loaded");
      free_library = false;
    } else if (!ok) {
      LoaderLog("core shutdown crashed");
      // Hooks it failed to remove would jump into freed code.
      LoaderLog("the crashed core stays loaded");
      free_library = false;
    }
  }
  if (free_library) FreeLibrary(g_loader.core_module);
  ClearCore();
  // The copy is deleted only after FreeLibrary, because the file of a mapped module cannot be
  // deleted.
  if (free_library) DeleteFileW(g_loader.copy_path.c_str());
}

void ReloadCore() {
  LoaderLog("reloading core");
  UnloadCore();
  LoadCore();
}

void DevReloadCheck() {
  const uint64_t now = GetTickCount64();
  // The subtraction is unsigned: with the last check at 4500 ms and now at 5000 ms, 500 <= 1000,
  // so nothing is checked.
  if (now - g_loader.last_dev_check <= kDevCheckIntervalMs) return;
  g_loader.last_dev_check = now;
  // Reloading on a file change is active only while dev.txt exists in the mod folder.
  if (GetFileAttributesW((g_loader.mod_folder + L"\\dev.txt").c_str()) == INVALID_FILE_ATTRIBUTES) return;
  FILETIME write_time;
  if (!CoreFileTime(CoreSourcePath().c_str(), &write_time)) return;
  // Any difference from the time recorded at the last load, earlier or later, counts as a change.
  // On the busy path that time stays old, so a later check tries again.
  if (CompareFileTime(&write_time, &g_loader.core_write_time) == 0) return;
  if (CoreIsBusy()) {
    LoaderLog("core changed; the reload waits until the core is off the stack");
    return;
  }
  // The UI thread pauses 300 ms before the new file is copied.
  Sleep(kDevReloadPauseMs);
  ReloadCore();
}

bool CoreIsBusy() {
  // Anything of the core on the stack counts as busy. KR_Busy is itself guarded and counted, and a
  // fault in it reads as not busy.
  if (g_loader.call_depth > 0) return true;
  // A core that refused to start has nothing running and gets no call.
  if (g_loader.core_module == nullptr || g_loader.busy == nullptr || !g_loader.started) return false;
  int32_t busy = 0;
  ++g_loader.call_depth;
  const bool ok = Guarded([&] { busy = g_loader.busy(); });
  --g_loader.call_depth;
  return ok && busy != 0;
}

int32_t GuardedInit(bool* faulted) {
  int32_t r = 0;
  uint32_t code = 0;
  *faulted = !Guarded([&] { r = g_loader.init(&g_loader.record); }, &code);
  return *faulted ? static_cast<int32_t>(0u - code) : r;
}

int32_t GuardedMessage(HWND window, UINT message, WPARAM word, LPARAM long_param, intptr_t* result,
                       uint32_t* exception_code) {
  int32_t r = 0;
  *exception_code = 0;
  const bool ok = Guarded(
      [&] {
        r = g_loader.on_message(window, message, static_cast<uintptr_t>(word), static_cast<intptr_t>(long_param),
                                result);
      },
      exception_code);
  // The core's answer, or -1 when it faulted, with the code already in *exception_code.
  return ok ? r : -1;
}

bool GuardedTick(uint32_t* exception_code) {
  return Guarded([] { g_loader.tick(); }, exception_code);
}

bool GuardedShutdown(uint32_t* exception_code) {
  return Guarded([] { g_loader.shutdown(); }, exception_code);
}
