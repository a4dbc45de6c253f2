// The memory behind the fake game: in Windows tests real pages of this process at
// a fixed address below 4 GiB, in native tests the fake address space. The kit's
// own writes ignore page protection.
#pragma once

#include <cstddef>
#include <cstdint>

// kReadWriteExecute lets the hook engine patch the fake image's code (nothing
// ever runs it: the fake image holds 32-bit prologues).
enum class PageAccess : uint8_t { kNone, kRead, kReadWrite, kReadWriteExecute };

// Zero-filled, read-write. False when the range cannot be had.
bool ReserveFakeMemory(uint32_t address, uint32_t size);
void ReleaseFakeMemory(uint32_t address, uint32_t size);
void WriteFakeMemory(uint32_t address, const void* bytes, size_t count);
void ReadFakeMemory(uint32_t address, void* bytes, size_t count);
void ProtectFakeMemory(uint32_t address, uint32_t size, PageAccess access);
// A 32-bit read as code without a guard makes it: a page that cannot be read
// faults (for real under Windows), ending the innermost guarded call.
uint32_t ReadFakeMemoryUnguarded(uint32_t address);
// Ends the innermost guarded call as a fault would (from inside a fake function).
[[noreturn]] void RaiseFakeGameFault();
// Offers every guarded read of the mod to the observer before it is made; null ends
// it. In Windows tests the mod's guarded copy is hooked for it while an observer is
// set. False when reads cannot be observed.
using FakeMemoryReadObserver = void (*)(uint32_t address, size_t count);
bool ObserveFakeMemoryReads(FakeMemoryReadObserver observer);
