// What the hook engine needs of the operating system: executable memory near a
// target, reading and writing code, and a moment in which no other thread of the
// process runs. Windows: hook_platform_win.cpp; native tests: a fake address space.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hook_status.h"
#include "x86_decode.h"

// Trampoline blocks are this big; in x86-64 a block must lie wholly within this
// distance of the target it serves, so that 32-bit jumps reach both ways.
constexpr size_t kHookBlockSize = 4096;
constexpr uint64_t kHookNearReach = 0x7FF00000;

// The instruction set of the hooked process.
X86Mode HookPlatformMode();

// A readable, writable and executable block of kHookBlockSize bytes, as close to
// near_address as the platform finds one (x86-64: within kHookNearReach of it);
// 0 when there is none.
uintptr_t HookPlatformAllocateBlock(uintptr_t near_address);
void HookPlatformFreeBlock(uintptr_t block);

// Copies up to length bytes of executable code from address; returns how many
// were copied (0 when address is not executable code).
size_t HookPlatformReadCode(uintptr_t address, uint8_t* out, size_t length);

// Writes into a block from HookPlatformAllocateBlock (no other thread runs there yet).
void HookPlatformWriteBlock(uintptr_t address, const uint8_t* bytes, size_t length);

// The address of an exported function of a module already loaded.
HookStatus HookPlatformFindExport(const char* module, const char* function, uintptr_t* address);

struct HookWrite {
  uintptr_t address;
  const uint8_t* bytes;
  size_t length;
};

// Returns the new instruction pointer for a thread standing at ip (ip itself when
// it stays). Runs while the other threads are suspended: it must not allocate,
// lock or log.
using HookIpMover = uintptr_t (*)(uintptr_t ip, void* context);

// Makes the writes' bytes writable (or changes nothing and returns false), then
// suspends every other thread of the process, moves their instruction pointers
// through mover, writes, flushes the instruction cache, resumes the threads and
// restores the protection.
bool HookPlatformWriteFrozen(const HookWrite* writes, size_t count, HookIpMover mover, void* context);
