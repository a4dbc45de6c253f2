// Keys sent to the stand-in game's window from another program, as the keyboard
// sends them: a WM_KEYDOWN, a pause, its WM_KEYUP, a pause; the game's own message
// loop makes the characters. A key held with Control or Shift ("Control+N") comes
// between its modifier's own key-down and key-up, and those four messages carry
// their own modifier state (bit 25 of the long parameter, the convention for keys
// that do not come from the keyboard): no program can hold a key down in another
// program's keyboard.
#pragma once

#include <windows.h>

#include <cwchar>
#include <string>

#include "standin_game/standin_commands.h"

struct StandinKeyPress {
  UINT key = 0;
  bool control = false;
  bool shift = false;
};

// "Down", "Enter", "Home", "F2", "f", "7", ".", ",", "Control+N", "Control+Shift+F"; false for
// anything else.
inline bool ParseStandinKeyPress(const std::wstring& name, StandinKeyPress* press) {
  static const struct {
    const wchar_t* name;
    UINT key;
  } kNamed[] = {{L"Up", VK_UP},         {L"Down", VK_DOWN},     {L"Left", VK_LEFT},   {L"Right", VK_RIGHT},
                {L"Enter", VK_RETURN},  {L"Escape", VK_ESCAPE}, {L"Tab", VK_TAB},     {L"Space", VK_SPACE},
                {L"Backspace", VK_BACK}, {L"Home", VK_HOME},     {L"End", VK_END},     {L"Delete", VK_DELETE},
                {L"PageUp", VK_PRIOR},  {L"PageDown", VK_NEXT}};
  StandinKeyPress parsed;
  std::wstring rest = name;
  for (;;) {
    if (rest.rfind(L"Control+", 0) == 0) {
      parsed.control = true;
      rest = rest.substr(8);
    } else if (rest.rfind(L"Shift+", 0) == 0) {
      parsed.shift = true;
      rest = rest.substr(6);
    } else {
      break;
    }
  }
  for (const auto& k : kNamed) {
    if (rest == k.name) parsed.key = k.key;
  }
  if (parsed.key == 0 && rest.size() >= 2 && rest.size() <= 3 && rest[0] == L'F') {
    wchar_t* end = nullptr;
    const long n = std::wcstol(rest.c_str() + 1, &end, 10);
    if (*end == 0 && n >= 1 && n <= 12) parsed.key = VK_F1 + static_cast<UINT>(n - 1);
  }
  if (parsed.key == 0 && rest.size() == 1) {
    wchar_t c = rest[0];
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) parsed.key = static_cast<UINT>(c);
    if (c == L'.') parsed.key = VK_OEM_PERIOD;
    if (c == L',') parsed.key = VK_OEM_COMMA;
  }
  if (parsed.key == 0) return false;
  *press = parsed;
  return true;
}

inline void PostStandinKeyPress(HWND window, const StandinKeyPress& press, DWORD pause_ms) {
  constexpr LPARAM kOwnModifiers = LPARAM{1} << 25;
  const bool held = press.control || press.shift;
  const LPARAM own = held ? kOwnModifiers : 0;
  const auto post = [&](UINT message, UINT key, bool up) {
    PostMessageA(window, message, key, StandinKeyData(key, up) | own);
  };
  if (press.control) post(WM_KEYDOWN, VK_CONTROL, false);
  if (press.shift) post(WM_KEYDOWN, VK_SHIFT, false);
  post(WM_KEYDOWN, press.key, false);
  Sleep(pause_ms);
  post(WM_KEYUP, press.key, true);
  if (press.shift) post(WM_KEYUP, VK_SHIFT, true);
  if (press.control) post(WM_KEYUP, VK_CONTROL, true);
  Sleep(pause_ms);
}
