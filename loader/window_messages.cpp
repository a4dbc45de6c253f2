/*
 * Decides whether a window message is the loader's Control+Alt+F12 reload hot key.
 */
#include "loader/window_messages.h"

bool IsReloadHotKey(uint32_t message, uintptr_t key, bool control_down, bool alt_down) {
  if (key != kVkF12) return false;
  if (message == kWmKeyDown) return control_down && alt_down;
  if (message == kWmSysKeyDown) return control_down;
  return false;
}
