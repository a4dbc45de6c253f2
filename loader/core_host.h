// The core's life inside the game process, driven from the game window's subclass
// procedure on the game's UI thread: loading a private copy, the tick, routing the
// window's messages through the core, reloading, and turning any fault inside the
// core into a disabled core instead of a crashed game.
#pragma once

#include <windows.h>

#include <cstdint>

LRESULT CALLBACK LoaderWindowProc(HWND window, UINT message, WPARAM word, LPARAM long_param);

// The game's own window procedure; DefWindowProcA stands in while none is known.
LRESULT CallGameProc(HWND window, UINT message, WPARAM word, LPARAM long_param);

void LoadCore();
void UnloadCore();
void ReloadCore();
void DevReloadCheck();
bool CoreIsBusy();
bool CoreFileTime(const wchar_t* path, FILETIME* time);

int32_t GuardedInit(bool* faulted);
int32_t GuardedMessage(HWND window, UINT message, WPARAM word, LPARAM long_param, intptr_t* result,
                       uint32_t* exception_code);
bool GuardedTick(uint32_t* exception_code);
// False on a fault, with its code in *exception_code when given.
bool GuardedShutdown(uint32_t* exception_code = nullptr);
