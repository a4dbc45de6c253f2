// From the moment the game attaches the loader until the core can be loaded: the
// mod folder and the log, the build check, the wait for the game window and its
// subclassing. The start-up thread never calls the core.
#pragma once

#include <windows.h>

constexpr int kWindowSearches = 6000;
constexpr DWORD kWindowSearchPauseMs = 50;
constexpr DWORD kWindowSettleMs = 500;

struct GameWindowSearch {
  DWORD process_id = 0;
  HWND found = nullptr;
};

void LoaderAttach(HMODULE self);
DWORD WINAPI LoaderWorker(void*);

// Hashes the running executable and records the digest and the supported flag.
void HashGameExe();

// The first top-level window of class "Gonzo" of this process, searching up to
// `searches` times; null when none turned up.
HWND FindGameWindow(int searches = kWindowSearches);
BOOL CALLBACK MatchGameWindow(HWND window, LPARAM search);

// Fills the host record, replaces the window's procedure and posts the load message.
void SubclassGameWindow(HWND window);

// The game's load base for the host record. Each loader build links its own: the
// shipping one gives the executable's; the stand-in test build gives the fake game
// image the stand-in lays out when it offers one.
HMODULE GameImageBase();
