// Holds the run's Wine desktop open until the Wine world is ended.
//
// Wine starts its desktop process for the first program that needs a window and
// closes it a second after the last such program is gone. In a whole test run that
// happened over and over: each start took seconds, a window created while the
// desktop was closing failed or was destroyed at once, and the desktop process
// kept the output pipe of whichever test had started it open until the run ended.
// Being a user of the desktop from the start of the run to its end keeps one
// desktop process, started here with this program's output, for the whole run.
#include <windows.h>

#include <cstdio>

int main() {
  const HWND desktop = GetDesktopWindow();
  DWORD desktop_process = 0;
  if (desktop != nullptr) GetWindowThreadProcessId(desktop, &desktop_process);
  if (desktop == nullptr || desktop_process == 0 || desktop_process == GetCurrentProcessId()) {
    std::printf("desktop keeper: no desktop process\n");
    return 1;
  }
  // The scripts wait for this line before the first test starts.
  std::printf("desktop ready (process %lu)\n", desktop_process);
  std::fflush(stdout);
  // Ended with the Wine world (wineserver -k).
  Sleep(INFINITE);
  return 0;
}
