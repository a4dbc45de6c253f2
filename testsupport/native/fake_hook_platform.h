// A small fake address space for the hook engine in native tests: code regions the
// test maps, trampoline blocks handed out at addresses the test chooses, and other
// "threads" that are only instruction pointers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mod/core/hook_engine/x86_decode.h"

struct FakeRegion {
  uintptr_t base = 0;
  std::vector<uint8_t> bytes;
  bool executable = true;
};

struct FakeHookPlatform {
  X86Mode mode = X86Mode::kX86;
  std::vector<FakeRegion> regions;
  // Where the next trampoline blocks go, first the front; empty: no memory left.
  std::vector<uintptr_t> free_blocks;
  std::vector<uintptr_t> freed_blocks;
  // The other threads' instruction pointers, moved by every frozen write.
  std::vector<uintptr_t> thread_ips;
  bool refuse_protect = false;  // frozen writes fail as if a page could not be made writable
  void (*during_write)() = nullptr;  // runs inside each frozen write, with the engine's lock held
  int frozen_writes = 0;
  std::map<std::string, uintptr_t> exports;  // "module!function"
};

// Cleared by ResetFakeHookPlatform.
FakeHookPlatform& FakeHooks();
void ResetFakeHookPlatform(X86Mode mode);
void FakeMapCode(uintptr_t base, const std::vector<uint8_t>& bytes, bool executable = true);
// The bytes at [address, address + length) (zero where nothing is mapped).
std::vector<uint8_t> FakeReadBytes(uintptr_t address, size_t length);
