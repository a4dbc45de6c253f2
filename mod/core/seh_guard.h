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

template <class F>
bool Guarded(F&& body, uint32_t* exception_code = nullptr) {
  using Body = std::remove_reference_t<F>;
  return RunGuarded([](void* context) { (*static_cast<Body*>(context))(); },
                    const_cast<void*>(static_cast<const void*>(&body)), exception_code);
}
