// What the loader's subclass procedure adds to every message of the game window:
// the guarded offer to the core (which declines) before the game's procedure,
// against passing the message to the game's procedure with CallWindowProcA alone,
// as the loader does after the offer; and one tick of the loader's 30 ms timer with
// the development check idle.
#include <windows.h>

#include <cstdio>

#include "bench/bench_measure.h"
#include "loader/core_host.h"
#include "loader/loader_state.h"
#include "loader/window_messages.h"
#include "win/temp_folder.h"

namespace {

LRESULT CALLBACK GameProc(HWND window, UINT message, WPARAM word, LPARAM long_param) {
  if (message == WM_MOUSEMOVE) return static_cast<LRESULT>(word + static_cast<WPARAM>(long_param));
  return DefWindowProcA(window, message, word, long_param);
}

int32_t KR_CDECL DecliningMessage(void*, uint32_t, uintptr_t, intptr_t, intptr_t*) { return 0; }
void KR_CDECL EmptyTick() {}
void KR_CDECL EmptyShutdown() {}


}  // namespace

int wmain() {
  TempFolder mod;  // no dev.txt: the development check stays idle
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = &GameProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = "KrLoaderBench";
  RegisterClassA(&window_class);
  HWND window = CreateWindowExA(0, "KrLoaderBench", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                window_class.hInstance, nullptr);

  // A running core whose entry functions do nothing.
  g_loader.mod_folder = mod.path();
  g_loader.core_module = GetModuleHandleW(nullptr);
  g_loader.on_message = &DecliningMessage;
  g_loader.tick = &EmptyTick;
  g_loader.shutdown = &EmptyShutdown;
  g_loader.started = true;
  g_loader.game_proc = &GameProc;
  g_loader.last_dev_check = GetTickCount64() + 3600000;  // no file check during the run

  Measure("game procedure called directly", 3000, [&](int i) {
    return GameProc(window, WM_MOUSEMOVE, static_cast<WPARAM>(i), 1);
  }, 100);
  const double direct = Measure("game procedure through CallWindowProcA", 3000, [&](int i) {
    return CallWindowProcA(&GameProc, window, WM_MOUSEMOVE, static_cast<WPARAM>(i), 1);
  }, 100);
  const double loader = Measure("through LoaderWindowProc (core declines)", 3000, [&](int i) {
    return LoaderWindowProc(window, WM_MOUSEMOVE, static_cast<WPARAM>(i), 1);
  }, 100);
  Measure("timer tick (guarded KR_OnTick)", 3000, [&](int) {
    return LoaderWindowProc(window, kWmTimer, kCoreTimerId, 0);
  }, 100);
  std::printf("the loader adds %.1f ns per message (%.2fx CallWindowProcA alone)\n", loader - direct,
              loader / direct);
  g_loader.core_module = nullptr;
  DestroyWindow(window);
  return 0;
}
