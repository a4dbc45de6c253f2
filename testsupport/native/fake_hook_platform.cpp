/*
 * Backs the hook engine's platform calls with the FakeHooks singleton. Code reads and writes go
 * through the test's mapped regions. Each allocated trampoline block becomes a new executable
 * region of kHookBlockSize zero bytes. Frozen writes move every fake thread's instruction pointer
 * before patching. ResetFakeHookPlatform replaces the whole state.
 */
#include "native/fake_hook_platform.h"

#include <algorithm>

#include "mod/core/hook_engine/hook_platform.h"

namespace {

// The first region holding the address wins where regions overlap; executable_only makes
// non-executable regions read as unmapped.
uint8_t* Byte(uintptr_t address, bool executable_only) {
  for (FakeRegion& region : FakeHooks().regions) {
    if (address >= region.base && address < region.base + region.bytes.size()) {
      if (executable_only && !region.executable) return nullptr;
      return &region.bytes[address - region.base];
    }
  }
  return nullptr;
}

}  // namespace

FakeHookPlatform& FakeHooks() {
  static FakeHookPlatform platform;
  return platform;
}

void ResetFakeHookPlatform(X86Mode mode) {
  FakeHooks() = FakeHookPlatform{};
  FakeHooks().mode = mode;
}

void FakeMapCode(uintptr_t base, const std::vector<uint8_t>& bytes, bool executable) {
  FakeHooks().regions.push_back({base, bytes, executable});
}

// Unmapped bytes read as zero, unlike HookPlatformReadCode, which stops at them.
std::vector<uint8_t> FakeReadBytes(uintptr_t address, size_t length) {
  std::vector<uint8_t> out(length, 0);
  for (size_t i = 0; i < length; ++i) {
    if (const uint8_t* b = Byte(address + i, false)) out[i] = *b;
  }
  return out;
}

X86Mode HookPlatformMode() { return FakeHooks().mode; }

uintptr_t HookPlatformAllocateBlock(uintptr_t) {
  FakeHookPlatform& fake = FakeHooks();
  // An empty free list plays out-of-memory, and 0 is returned.
  if (fake.free_blocks.empty()) return 0;
  const uintptr_t block = fake.free_blocks.front();
  fake.free_blocks.erase(fake.free_blocks.begin());
  fake.regions.push_back({block, std::vector<uint8_t>(kHookBlockSize, 0), true});
  return block;
}

// The block is recorded in freed_blocks and its region dropped, so later reads there see nothing.
void HookPlatformFreeBlock(uintptr_t block) {
  FakeHookPlatform& fake = FakeHooks();
  fake.freed_blocks.push_back(block);
  fake.regions.erase(std::remove_if(fake.regions.begin(), fake.regions.end(),
                                    [block](const FakeRegion& r) { return r.base == block; }),
                     fake.regions.end());
}

size_t HookPlatformReadCode(uintptr_t address, uint8_t* out, size_t length) {
  size_t done = 0;
  // Returns how many leading bytes are readable: with code at 0x1000..0x1003, length 8 from 0x1000
  // gives 4.
  while (done < length) {
    const uint8_t* b = Byte(address + done, true);
    if (b == nullptr) break;
    out[done++] = *b;
  }
  return done;
}

void HookPlatformWriteBlock(uintptr_t address, const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (uint8_t* b = Byte(address + i, false)) *b = bytes[i];
  }
}

HookStatus HookPlatformFindExport(const char* module, const char* function, uintptr_t* address) {
  // Only the text after "!" decides the result; a known module without the function gives
  // kFunctionNotFound.
  const std::string prefix = std::string(module) + "!";
  bool module_seen = false;
  for (const auto& [name, value] : FakeHooks().exports) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    module_seen = true;
    if (name == prefix + function) {
      *address = value;
      return HookStatus::kOk;
    }
  }
  return module_seen ? HookStatus::kFunctionNotFound : HookStatus::kModuleNotFound;
}

bool HookPlatformWriteFrozen(const HookWrite* writes, size_t count, HookIpMover mover, void* context) {
  FakeHookPlatform& fake = FakeHooks();
  // Refusal comes before the callback, counter and moves, so a refused write changes nothing.
  if (fake.refuse_protect) return false;
  if (fake.during_write != nullptr) fake.during_write();
  ++fake.frozen_writes;
  for (uintptr_t& ip : fake.thread_ips) ip = mover(ip, context);
  for (size_t i = 0; i < count; ++i) HookPlatformWriteBlock(writes[i].address, writes[i].bytes, writes[i].length);
  return true;
}
