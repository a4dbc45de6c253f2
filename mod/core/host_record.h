// The record the loader hands to KR_Init. Shared by the loader and the mod library,
// which are built separately, so its 32-bit layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define KR_CDECL __cdecl
#else
#define KR_CDECL
#endif

extern "C" {

typedef void(KR_CDECL* HostLogFn)(const char* line);

struct HostRecord {
  int32_t layout_version;
  void* game_window;           // the game's main window (HWND)
  void* game_module;           // the game's load base (HMODULE)
  const wchar_t* mod_folder;   // no trailing separator
  int32_t supported;
  const char* exe_sha256;      // lower-case hex, empty when hashing failed
  int32_t reloaded;            // set on every load after the first: no greeting
  HostLogFn log;
};
}

constexpr int32_t kHostLayoutVersion = 1;

// The core's entry functions as the loader resolves them (C calling convention).
extern "C" {
typedef int32_t(KR_CDECL* KrInitFn)(const HostRecord* record);
typedef void(KR_CDECL* KrTickFn)();
typedef int32_t(KR_CDECL* KrMessageFn)(void* window, uint32_t message, uintptr_t word, intptr_t long_param,
                                       intptr_t* result);
typedef int32_t(KR_CDECL* KrBusyFn)();
typedef void(KR_CDECL* KrShutdownFn)();
}

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(HostRecord) == 32, "HostRecord is eight 4-byte fields");
static_assert(offsetof(HostRecord, layout_version) == 0, "HostRecord layout");
static_assert(offsetof(HostRecord, game_window) == 4, "HostRecord layout");
static_assert(offsetof(HostRecord, game_module) == 8, "HostRecord layout");
static_assert(offsetof(HostRecord, mod_folder) == 12, "HostRecord layout");
static_assert(offsetof(HostRecord, supported) == 16, "HostRecord layout");
static_assert(offsetof(HostRecord, exe_sha256) == 20, "HostRecord layout");
static_assert(offsetof(HostRecord, reloaded) == 24, "HostRecord layout");
static_assert(offsetof(HostRecord, log) == 28, "HostRecord layout");
#endif
