// What tests may send the stand-in game's window, and what it records.
//
// Command line: standin_game.exe [--record <file>] [--window-delay <ms>]
//                                [--close-after <ms>] [--show]
// The window stays hidden unless --show is given.
// The record (default: standin_record.txt beside the program) gets one line per
// event behind a local-time prefix ("hh:mm:ss.mmm "), flushed at once:
//   start <process id>
//   version <file> <major>.<minor>.<build>.<revision> size <bytes>   (through version.dll)
//   language <VerLanguageNameA text for 0x409>
//   window <handle>
//   message 0x<message> 0x<word> 0x<long>    (each message its own procedure receives)
//   exit <code>
#pragma once

#include <windows.h>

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
