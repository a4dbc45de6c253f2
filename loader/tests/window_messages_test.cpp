/*
 * Checks IsReloadHotKey against a table of message, key and modifier cases, each of which prints
 * its own name when it fails.
 */
#include "loader/window_messages.h"

#include <gtest/gtest.h>

namespace {

// Only F12 in one of the two key-down forms counts: a plain key-down needs both Control and Alt,
// while a system key-down needs only Control. So "Alt+F12 as a system key-down" stays false, and
// key-ups or characters never match.
TEST(WindowMessages, ReloadHotKeyIsControlAltF12InEitherKeyDownForm) {
  struct Case {
    const char* name;
    uint32_t message;
    uintptr_t key;
    bool control;
    bool alt;
    bool reload;
  } cases[] = {
      {"Control+Alt+F12 as a key-down", kWmKeyDown, kVkF12, true, true, true},
      {"Control+F12 as a system key-down", kWmSysKeyDown, kVkF12, true, false, true},
      {"Control+Alt+F12 as a system key-down", kWmSysKeyDown, kVkF12, true, true, true},
      {"F12 alone", kWmKeyDown, kVkF12, false, false, false},
      {"Control+F12 as a key-down", kWmKeyDown, kVkF12, true, false, false},
      {"Alt+F12 as a key-down", kWmKeyDown, kVkF12, false, true, false},
      {"Alt+F12 as a system key-down", kWmSysKeyDown, kVkF12, false, true, false},
      {"Control+Alt+F11", kWmKeyDown, 0x7A, true, true, false},
      {"key-up of F12", 0x0101, kVkF12, true, true, false},
      {"system key-up of F12", 0x0105, kVkF12, true, true, false},
      {"character 0x7B", 0x0102, kVkF12, true, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsReloadHotKey(c.message, c.key, c.control, c.alt), c.reload) << c.name;
}

}  // namespace
