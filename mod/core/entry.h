// The five entry functions the loader calls on the game's UI thread.
#pragma once

#include <cstdint>

#include "mod/core/host_record.h"

// Raised when a C++ exception would leave an entry function: the loader's guard
// sees it as a fault and disables the core.
constexpr uint32_t kCoreExceptionCode = 0xE04B5245;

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
