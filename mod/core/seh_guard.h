// Structured exception guard: runs a piece of code so that a fault inside it (an
// access violation, a raised exception, a breakpoint) ends that piece of code
// instead of the process. Serves guarded reads of the game, guarded calls of game
// functions, and the loader's calls into the mod library.
//
// No C++ exception may cross the guard: bodies catch their own.
#pragma once

#include <cstdint>
#include <utility>

using GuardedBody = void (*)(void* context);

// Runs body(context). True when it returned; false when a structured exception
// ended it, with the exception code in *exception_code when given.
bool RunGuarded(GuardedBody body, void* context, uint32_t* exception_code = nullptr);

// RunGuarded for a body that enters no detour (a plain copy of game memory): the
// keeper's state cannot change inside it, so the guard neither saves nor restores
// it. Game reads go through here by the thousand on a window walk.
bool RunGuardedLeaf(GuardedBody body, void* context, uint32_t* exception_code = nullptr);

template <class F>
bool Guarded(F&& body, uint32_t* exception_code = nullptr) {
  using Body = std::remove_reference_t<F>;
  return RunGuarded([](void* context) { (*static_cast<Body*>(context))(); },
                    const_cast<void*>(static_cast<const void*>(&body)), exception_code);
}

// State that code inside a guard raises on entry and lowers on its way out (the
// count of hooked calls on the stack), which a fault would skip. The 32-bit guard
// unwinds the frames it abandons, and their unwind notices (below) lower it. The
// guards that jump back without unwinding (the 64-bit test build, native tests)
// take save() at entry instead and, when a fault ends the body, hand that value
// to restore(). One keeper per module; null functions: none.
using GuardKeeperSave = int32_t (*)();
using GuardKeeperRestore = void (*)(int32_t saved);
void SetGuardKeeper(GuardKeeperSave save, GuardKeeperRestore restore);

// A notice that a frame holds while it runs: on_unwind() runs when a fault's
// unwind leaves the frame without returning through it. It catches nothing. Enter
// and leave it in the same frame, innermost last. Only the 32-bit build unwinds;
// elsewhere the notice is empty and the guard keeper does its work.
struct UnwindNotice {
  void* previous = nullptr;  // the chain link and the handler first, as the system expects
  void* handler = nullptr;
  void (*on_unwind)() = nullptr;
};

#if defined(_WIN32) && defined(__i386__)
void EnterUnwindNotice(UnwindNotice* notice, void (*on_unwind)());
void LeaveUnwindNotice(UnwindNotice* notice);
#else
inline void EnterUnwindNotice(UnwindNotice*, void (*)()) {}
inline void LeaveUnwindNotice(UnwindNotice*) {}
#endif
