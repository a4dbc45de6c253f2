/*
 * Holds the one CoreState behind Core and MutableCore, records the host and development flag, and
 * turns return_focus.txt's text into a window value.
 */
#include "mod/core/core_state.h"


namespace {
CoreState g_core;
}

const CoreState& Core() { return g_core; }
CoreState& MutableCore() { return g_core; }

void SetHost(const HostRecord* record, bool development) {
  g_core.host = record;
  g_core.development = development;
}

uint64_t ParseReturnFocusText(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  auto digit = [](char c, unsigned base) -> int {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return (d >= 0 && static_cast<unsigned>(d) < base) ? d : -1;
  };
  unsigned base = 10;
  // Hex only when a hex digit follows "0x": "0x1A2B" gives 6699, while "0x" with nothing after it
  // reads as octal and stops at the x, giving 0.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit(p[2], 16) >= 0) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    // A leading zero selects octal, so "0100" gives 64.
    base = 8;
  }
  uint64_t value = 0;
  for (int d; (d = digit(*p, base)) >= 0; ++p) {
    // A value that would pass UINT64_MAX returns UINT64_MAX instead of wrapping around.
    if (value > (UINT64_MAX - static_cast<unsigned>(d)) / base) return UINT64_MAX;
    value = value * base + static_cast<unsigned>(d);
  }
  return value;
}

