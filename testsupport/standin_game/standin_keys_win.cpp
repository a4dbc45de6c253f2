// standin_keys.exe [--pause <ms>] [--close] <key>...
// Sends keys to the stand-in game's window from outside, as the keyboard would
// (standin_keyboard.h), each followed by the pause (default 300 ms, so that each
// key's line is spoken before the next). Keys: Up, Down, Left, Right, Enter,
// Escape, Tab, Space, Backspace, or one letter or digit, each also with Control+
// or Shift+ before it. --close then asks the game to end. Waits up to 10 s for
// the window.
// Exit codes: 0 sent, 1 bad arguments, 2 no window of class "Gonzo".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "standin_game/standin_commands.h"
#include "standin_game/standin_keyboard.h"

namespace {

constexpr DWORD kWindowWaitMs = 10000;

}  // namespace

int wmain(int argc, wchar_t** argv) {
  DWORD pause = 300;
  bool close = false;
  std::vector<StandinKeyPress> keys;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--pause" && i + 1 < argc) {
      pause = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 10));
      continue;
    }
    if (arg == L"--close") {
      close = true;
      continue;
    }
    StandinKeyPress press;
    if (!ParseStandinKeyPress(arg, &press)) {
      std::fprintf(stderr, "standin_keys: unknown key %ls\n", arg.c_str());
      return 1;
    }
    keys.push_back(press);
  }
  HWND window = FindStandinWindow(0, kWindowWaitMs);
  if (window == nullptr) {
    std::fprintf(stderr, "standin_keys: no stand-in game window\n");
    return 2;
  }
  for (const StandinKeyPress& press : keys) PostStandinKeyPress(window, press, pause);
  if (close) PostMessageA(window, kStandinClose, 0, 0);
  return 0;
}
