#include "native/fake_seh_guard.h"

#include <csetjmp>
#include <cstdlib>

#include "mod/core/seh_guard.h"

namespace {

struct NativeGuard {
  std::jmp_buf jump;
  NativeGuard* previous;
  int32_t kept;
};

thread_local NativeGuard* g_top = nullptr;
// Kept outside the guard's frame: locals changed between setjmp and longjmp are
// not reliable afterwards.
thread_local uint32_t g_fault_code = 0;

GuardKeeperSave g_keeper_save = nullptr;
GuardKeeperRestore g_keeper_restore = nullptr;

}  // namespace

// Like the 64-bit test build's guard, this one jumps back without unwinding.
void SetGuardKeeper(GuardKeeperSave save, GuardKeeperRestore restore) {
  g_keeper_save = save;
  g_keeper_restore = restore;
}

bool RunGuarded(GuardedBody body, void* context, uint32_t* exception_code) {
  NativeGuard guard{};
  guard.previous = g_top;
  guard.kept = g_keeper_save != nullptr ? g_keeper_save() : 0;
  g_top = &guard;
  if (setjmp(guard.jump) == 0) {
    body(context);
    g_top = guard.previous;
    return true;
  }
  g_top = guard.previous;
  if (g_keeper_restore != nullptr) g_keeper_restore(guard.kept);
  if (exception_code != nullptr) *exception_code = g_fault_code;
  return false;
}

void RaiseFakeFault(uint32_t code) {
  // Outside every guard a fault ends the process, as it would in the game.
  if (g_top == nullptr) std::abort();
  g_fault_code = code;
  std::longjmp(g_top->jump, 1);
}
