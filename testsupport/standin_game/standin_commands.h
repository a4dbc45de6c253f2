// What tests may send the stand-in game's window, and what it records.
//
// Command line: standin_game.exe [--record <file>] [--window-delay <ms>]
//                                [--close-after <ms>] [--show] [--fake-game [dialog|live|week]]
// The window stays hidden unless --show is given. --fake-game lays out a fake game
// image below 4 GiB before the window exists, every checked game function with its
// first bytes, and one scene on it:
//   dialog (the default): an untitled dialog "Save changes?" with the buttons Yes,
//     No and Cancel, active on the game's window manager; a press of a button makes
//     the dialog's text "You pressed <button>".
//   live: the live view of a small lot (standin_live_scene_win.cpp); F1 and F2,
//     when they reach the game's window procedure, switch live and buy mode.
//   week: the same lot reached as a new family reaches it: the neighbourhood with
//     three houses and their lot cards, a press on one opens Create-a-Sim (a first-name field that
//     takes the characters the game's window receives, head and body arrows, Done),
//     and Done moves the family in: the live view.
// The image's base is then offered through the export kStandinGameImageExport.
// The record (default: standin_record.txt beside the program) gets one line per
// event behind a local-time prefix ("hh:mm:ss.mmm "), flushed at once:
//   start <process id>
//   version <file> <major>.<minor>.<build>.<revision> size <bytes>   (through version.dll)
//   language <VerLanguageNameA text for 0x409>
//   window <handle>
//   message 0x<message> 0x<word> 0x<long>    (each message its own procedure receives)
//   fake game at 0x<base>                    (--fake-game laid out; "fake game failed" if not)
//   pressed <button>                         (a button of the fake dialog was pressed)
//   <what the live scene's game did>         (see standin_live_scene_win.cpp)
//   exit <code>
#pragma once

#include <windows.h>

#include <cstdint>

// Holds the modifiers given in the long parameter down while the key is sent to the
// window (as the system would have them), then restores the keyboard state.
constexpr UINT kStandinKey = WM_APP + 0x51;  // word: virtual key; long: kKey* flags
constexpr LPARAM kKeyControl = 1;
constexpr LPARAM kKeyAlt = 2;
constexpr LPARAM kKeySystem = 4;  // sent as WM_SYSKEYDOWN instead of WM_KEYDOWN

constexpr UINT kStandinTimer = WM_APP + 0x52;  // word: timer id; long: period in ms
constexpr UINT kStandinClose = WM_APP + 0x53;  // destroys the window; the program ends
constexpr UINT kStandinEcho = WM_APP + 0x54;   // answers twice the word parameter

// The file whose version the stand-in reads through version.dll at start.
inline void StandinVersionFile(wchar_t* path, UINT size) {
  const UINT n = GetSystemDirectoryW(path, size);
  if (n > 0 && n + 14 < size) lstrcatW(path, L"\\kernel32.dll");
}

// The stand-in's export that the stand-in loader asks for the fake game image: its
// base, or 0 when none was laid out.
constexpr char kStandinGameImageExport[] = "KrStandinGameImage";
using StandinGameImageFn = uint32_t (*)();

// A key as the keyboard would deliver it: repeat count 1, the scan code, the
// extended flag for the navigation keys; a key-up also has its previous-state and
// transition bits.
inline LPARAM StandinKeyData(UINT virtual_key, bool up) {
  const UINT scan = MapVirtualKeyA(virtual_key, MAPVK_VK_TO_VSC);
  const bool extended = (virtual_key >= VK_PRIOR && virtual_key <= VK_DOWN) || virtual_key == VK_INSERT ||
                        virtual_key == VK_DELETE;
  DWORD data = 1 | ((scan & 0xFF) << 16) | (extended ? 1u << 24 : 0);
  if (up) data |= (1u << 30) | (1u << 31);
  return static_cast<LPARAM>(data);
}

// The stand-in's window (of the given process, or of any for 0), waited for up to
// wait_ms; null when none came.
inline HWND FindStandinWindow(DWORD process_id, DWORD wait_ms) {
  struct Search {
    DWORD process;
    HWND found;
  };
  const auto match = [](HWND window, LPARAM param) -> BOOL {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[32];
    if ((search->process != 0 && process != search->process) || GetClassNameA(window, name, sizeof name) == 0 ||
        lstrcmpA(name, "Gonzo") != 0)
      return TRUE;
    search->found = window;
    return FALSE;
  };
  constexpr DWORD kSearchPauseMs = 50;
  for (DWORD waited = 0;; waited += kSearchPauseMs) {
    Search search{process_id, nullptr};
    EnumWindows(match, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    if (waited >= wait_ms) return nullptr;
    Sleep(kSearchPauseMs);
  }
}

// Wine loads a version.dll beside a program only when told to prefer it, and a
// program started by another gets no load order from the environment: the order
// is set for programs named Sims.exe in the prefix.
inline void PreferLoaderBesideStandin() {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Sims.exe\\DllOverrides", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  const wchar_t kOrder[] = L"native,builtin";
  RegSetValueExW(key, L"version", 0, REG_SZ, reinterpret_cast<const BYTE*>(kOrder), sizeof kOrder);
  RegCloseKey(key);
}
