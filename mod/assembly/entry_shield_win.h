// No C++ exception may leave an entry function: nothing between it and the
// loader's guard catches one, and an uncaught exception ends the game. Shielded
// runs an entry function's body, logs what escaped it through log (a printf-style
// function), and raises kCoreExceptionCode instead, which the loader's guard takes
// as a fault of the core. The test cores use it too.
#pragma once

#include <windows.h>

#include <exception>

#include "mod/assembly/entry.h"

template <class Log, class F>
auto Shielded(const char* entry, Log log, F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& e) {
    log("core: exception in %s: %s", entry, e.what());
  } catch (...) {
    log("core: exception in %s", entry);
  }
  RaiseException(kCoreExceptionCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  return decltype(body())();
}
