#include "mod/core/key_filter.h"

// Nothing is taken yet: every key goes on to the game.
void ClearModifiers() {}
bool KeyDownFilter(uint32_t, int32_t) { return false; }
bool KeyUpFilter(uint32_t, int32_t) { return false; }
bool CharFilter(uint32_t) { return false; }
bool SysKeyDownFilter(uint32_t, int32_t) { return false; }
bool SysCharFilter(uint32_t) { return false; }

MessageRoute RouteMessage(uint32_t message) {
  switch (message) {
    case 0x0008:  // WM_KILLFOCUS
    case 0x001C:  // WM_ACTIVATEAPP, whichever way it goes
      return MessageRoute::kClearModifiers;
    case 0x0100: return MessageRoute::kKeyDown;
    case 0x0101: return MessageRoute::kKeyUp;
    case 0x0102: return MessageRoute::kChar;
    case 0x0104: return MessageRoute::kSysKeyDown;
    case 0x0106: return MessageRoute::kSysChar;
    default: return MessageRoute::kNone;  // WM_SYSKEYUP included: the game must see it
  }
}

bool DispatchRoutedMessage(MessageRoute route, uintptr_t word, intptr_t long_param) {
  const auto key = static_cast<uint32_t>(word);
  const auto lp = static_cast<int32_t>(long_param);
  switch (route) {
    case MessageRoute::kClearModifiers: ClearModifiers(); return false;
    case MessageRoute::kKeyDown: return KeyDownFilter(key, lp);
    case MessageRoute::kKeyUp: return KeyUpFilter(key, lp);
    case MessageRoute::kChar: return CharFilter(key);
    case MessageRoute::kSysKeyDown: return SysKeyDownFilter(key, lp);
    case MessageRoute::kSysChar: return SysCharFilter(key);
    case MessageRoute::kNone: break;
  }
  return false;
}
