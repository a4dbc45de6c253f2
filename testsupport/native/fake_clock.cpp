// The system's tick count in native tests: a steady clock in milliseconds.
#include <chrono>

#include "mod/core/clock.h"

uint64_t SystemTickMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
