// Key filter: decides which key messages the mod takes from the game.
#pragma once

#include <cstdint>

void ClearModifiers();
bool KeyDownFilter(uint32_t virtual_key, int32_t long_param);
bool KeyUpFilter(uint32_t virtual_key, int32_t long_param);
bool CharFilter(uint32_t character);
bool SysKeyDownFilter(uint32_t virtual_key, int32_t long_param);
bool SysCharFilter(uint32_t character);

// Which filter a window message goes to.
enum class MessageRoute {
  kNone,            // not handled, nothing done
  kClearModifiers,  // focus loss or app switch: forget modifiers, the game still sees it
  kKeyDown,
  kKeyUp,
  kChar,
  kSysKeyDown,
  kSysChar,
};

MessageRoute RouteMessage(uint32_t message);

// Runs the route's filter; true when the mod took the message.
bool DispatchRoutedMessage(MessageRoute route, uintptr_t word, intptr_t long_param);
