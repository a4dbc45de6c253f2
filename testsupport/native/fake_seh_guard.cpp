#include "native/fake_seh_guard.h"

#include <csetjmp>
#include <cstdlib>

#include "mod/core/seh_guard.h"

namespace {

struct NativeGuard {
  std::jmp_buf jump;
  NativeGuard* previous;
};

thread_local NativeGuard* g_top = nullptr;
// Kept outside the guard's frame: locals changed between setjmp and longjmp are
// not reliable afterwards.
thread_local uint32_t g_fault_code = 0;

}  // namespace

bool RunGuarded(GuardedBody body, void* context, uint32_t* exception_code) {
  NativeGuard guard{};
  guard.previous = g_top;
  g_top = &guard;
  if (setjmp(guard.jump) == 0) {
    body(context);
    g_top = guard.previous;
    return true;
  }
  g_top = guard.previous;
  if (exception_code != nullptr) *exception_code = g_fault_code;
  return false;
}

void RaiseFakeFault(uint32_t code) {
  // Outside every guard a fault ends the process, as it would in the game.
  if (g_top == nullptr) std::abort();
  g_fault_code = code;
  std::longjmp(g_top->jump, 1);
}
