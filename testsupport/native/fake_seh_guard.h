// The exception guard for native tests: RunGuarded runs its body with a recovery
// point, and a fake game function "faults" by calling RaiseFakeFault, which ends
// the innermost guarded body as a structured exception would.
#pragma once

#include <cstdint>

[[noreturn]] void RaiseFakeFault(uint32_t code = 0xC0000005);
