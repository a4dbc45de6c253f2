/*
 * Windows form of the two raw guarded accesses: each one packs a source, a destination and a count
 * into a frame. It then runs a single memcpy through RunGuardedLeaf and returns that call's
 * verdict. A copy and a write differ only in which side holds the 32-bit game address, which is
 * widened through uintptr_t to a pointer.
 */
#include <windows.h>

#include <cstring>

#include "mod/core/game_access/game_memory.h"
#include "mod/core/seh_guard.h"

namespace {

// The guarded frames hold only plain pointers: a fault skips nothing that needs
// cleaning up.
struct CopyFrame {
  const void* source;
  void* destination;
  size_t count;
};

void CopyBody(void* context) {
  const CopyFrame* frame = static_cast<const CopyFrame*>(context);
  std::memcpy(frame->destination, frame->source, frame->count);
}

}  // namespace

bool GuardedCopy(uint32_t source, void* destination, size_t count) {
  CopyFrame frame{reinterpret_cast<const void*>(static_cast<uintptr_t>(source)), destination, count};
  return RunGuardedLeaf(&CopyBody, &frame);
}

bool GuardedWrite(uint32_t destination, const void* source, size_t count) {
  CopyFrame frame{source, reinterpret_cast<void*>(static_cast<uintptr_t>(destination)), count};
  return RunGuardedLeaf(&CopyBody, &frame);
}
