// The five entry functions the loader calls on the game's UI thread.
#pragma once

#include <cstdint>

#include "mod/core/host_record.h"

// Raised when a C++ exception would leave an entry function: the loader's guard
// sees it as a fault and disables the core.
constexpr uint32_t kCoreExceptionCode = 0xE04B5245;
// Raised by KR_Shutdown when the library must not be freed: a hook whose bytes
// could not be put back, or a detour still running on another thread.
constexpr uint32_t kCoreKeepLoadedCode = 0xE04B524B;
// How long KR_Shutdown waits for detours running on other threads.
constexpr uint32_t kDetourLeaveMs = 2000;

extern "C" {
int32_t KR_CDECL KR_Init(const HostRecord* record);
void KR_CDECL KR_OnTick();
int32_t KR_CDECL KR_OnMessage(void* window, uint32_t message, uintptr_t word, intptr_t long_param,
                              intptr_t* result);
int32_t KR_CDECL KR_Busy();
void KR_CDECL KR_Shutdown();
}

bool FileInModFolder(const HostRecord* record, const wchar_t* name);
void ReadReturnFocus(const HostRecord* record);
void HandBackForeground();
