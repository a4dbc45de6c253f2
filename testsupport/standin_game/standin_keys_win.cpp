// standin_keys.exe [--pause <ms>] [--close] <key>...
// Sends keys to the stand-in game's window from outside, as the keyboard would:
// for each key a WM_KEYDOWN, then its WM_KEYUP, each followed by the pause (default
// 300 ms, so that each key's line is spoken before the next). The game's own
// message loop makes the characters. Keys: Up, Down, Left, Right, Enter, Escape,
// Tab, Space, or one letter or digit. --close then asks the game to end. Waits up
// to 10 s for the window.
// Exit codes: 0 sent, 1 bad arguments, 2 no window of class "Gonzo".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "standin_game/standin_commands.h"

namespace {

constexpr DWORD kWindowWaitMs = 10000;
constexpr DWORD kSearchPauseMs = 50;

struct NamedKey {
  const wchar_t* name;
  UINT virtual_key;
};

constexpr NamedKey kKeys[] = {{L"Up", VK_UP},         {L"Down", VK_DOWN},  {L"Left", VK_LEFT},
                              {L"Right", VK_RIGHT},   {L"Enter", VK_RETURN}, {L"Escape", VK_ESCAPE},
                              {L"Tab", VK_TAB},       {L"Space", VK_SPACE}};

UINT KeyOf(const std::wstring& name) {
  for (const NamedKey& k : kKeys)
    if (name == k.name) return k.virtual_key;
  if (name.size() != 1) return 0;
  const wchar_t c = name[0] >= L'a' && name[0] <= L'z' ? static_cast<wchar_t>(name[0] - L'a' + L'A') : name[0];
  return (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ? static_cast<UINT>(c) : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  DWORD pause = 300;
  bool close = false;
  std::vector<UINT> keys;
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
    const UINT key = KeyOf(arg);
    if (key == 0) {
      std::fprintf(stderr, "standin_keys: unknown key %ls\n", arg.c_str());
      return 1;
    }
    keys.push_back(key);
  }
  HWND window = nullptr;
  for (DWORD waited = 0; window == nullptr && waited <= kWindowWaitMs; waited += kSearchPauseMs) {
    window = FindWindowA("Gonzo", nullptr);
    if (window == nullptr) Sleep(kSearchPauseMs);
  }
  if (window == nullptr) {
    std::fprintf(stderr, "standin_keys: no stand-in game window\n");
    return 2;
  }
  for (UINT key : keys) {
    PostMessageA(window, WM_KEYDOWN, key, StandinKeyData(key, false));
    Sleep(pause);
    PostMessageA(window, WM_KEYUP, key, StandinKeyData(key, true));
    Sleep(pause);
  }
  if (close) PostMessageA(window, kStandinClose, 0, 0);
  return 0;
}
