// The core's module state and the OS-free rules of its entry functions.
#pragma once

#include <cstdint>

#include "mod/core/host_record.h"

struct CoreState {
  const HostRecord* host = nullptr;
  bool development = false;
  bool active = false;
  bool force_active = false;
  void* game_window = nullptr;
  void* return_window = nullptr;      // development hand-back target; null = nothing pending
  uint64_t return_deadline = 0;       // tick count after which the hand-back is given up
};

const CoreState& Core();
CoreState& MutableCore();

// From this call on LogLine writes.
void SetHost(const HostRecord* record, bool development);

// The window handle in return_focus.txt: automatic base (0x hex, 0 octal, else
// decimal), leading blanks skipped, stops at the first character that does not fit.
uint64_t ParseReturnFocusText(const char* text);
