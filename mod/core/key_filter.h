// Key filter: decides which key messages the mod takes from the game.
#pragma once

#include <cstdint>

// What the filters remember between messages; all zero at load.
struct KeyboardState {
  uint8_t taken[256] = {};      // 1 from a taken key-down to its key-up
  uint8_t modifiers[256] = {};  // Shift, Control, Alt as messages with bit 25 report them
  bool message_modifiers = false;  // bit 25 of the last key-down
  int32_t last_key = 0;            // the character to swallow, 0 for none
  uint32_t last_key_owner = 0;     // the key whose press last_key belongs to; 0 once released
  bool syschar_pending = false;    // swallow the next WM_SYSCHAR
};

const KeyboardState& Keyboard();
// The character to swallow for the press of owner_key, as the key dispatcher
// answered it (0: none).
void SetLastKey(int32_t character, uint32_t owner_key);
// Zero again, as at load (tests).
void ResetKeyboardState();

void ClearModifiers();
bool IsModifierDown(uint32_t virtual_key);
bool KeyDownFilter(uint32_t virtual_key, int32_t long_param);
bool KeyUpFilter(uint32_t virtual_key, int32_t long_param);
bool CharFilter(uint32_t character);
bool SysKeyDownFilter(uint32_t virtual_key, int32_t long_param);
// Never takes the message; only a recorded modifier is released.
bool SysKeyUpFilter(uint32_t virtual_key, int32_t long_param);
bool SysCharFilter(uint32_t character);

// Which filter a window message goes to.
enum class MessageRoute {
  kNone,            // not handled, nothing done
  kClearModifiers,  // focus loss or app switch: forget modifiers, the game still sees it
  kKeyDown,
  kKeyUp,
  kChar,
  kSysKeyDown,
  kSysKeyUp,  // never taken: the game sees every system key-up
  kSysChar,
};

MessageRoute RouteMessage(uint32_t message);

// Runs the route's filter; true when the mod took the message.
bool DispatchRoutedMessage(MessageRoute route, uintptr_t word, intptr_t long_param);
