#include "mod/core/key_filter.h"

#include "mod/core/hooks.h"
#include "mod/core/key_dispatcher.h"
#include "mod/core/key_handlers.h"
#include "mod/core/log.h"

namespace {

constexpr uint32_t kShift = 0x10;
constexpr uint32_t kControl = 0x11;
constexpr uint32_t kAlt = 0x12;
constexpr uint32_t kBackspace = 0x08;
constexpr int32_t kOwnModifiers = 1 << 25;

KeyboardState g_keys;

bool IsModifierKey(uint32_t vk) { return vk == kShift || vk == kControl || vk == kAlt; }

bool PhysicallyDown(uint32_t vk) {
  return (static_cast<uint16_t>(AsyncKeyDown(static_cast<int32_t>(vk))) & 0x8000) != 0;
}

// A message with bit 25 set carries its own modifier state; keyboard input reads
// the keys themselves.
bool HeldForMessage(uint32_t vk, bool own_modifiers) {
  return own_modifiers ? g_keys.modifiers[vk] != 0 : PhysicallyDown(vk);
}

// Keys that Control may reach the mod with; C, S and V only with Shift too, so
// that copy, save and paste stay the game's.
bool OnControlList(uint32_t vk) {
  switch (vk) {
    case 0x0D: case 0x21: case 0x22: case 0x25: case 0x26: case 0x27: case 0x28: case 0x2E:
    case 0x45: case 0x46: case 0x48: case 0x4C: case 0x4D: case 0x4E: case 0x52: case 0x54:
    case 0x70:
      return true;
    case 0x43: case 0x53: case 0x56:
      return IsModifierDown(kShift);
    default:
      return vk >= 0x31 && vk <= 0x39;
  }
}

bool BackspaceTaken() {
  KeyHandlers& h = Handlers();
  if (h.is_lot_search_active()) {
    h.search_backspace();
    return true;
  }
  if (h.screen_takes_typing()) {
    h.echo_text_edit_backspace();  // the game's field still deletes the character
    return false;
  }
  if (IsModifierDown(kControl) || IsModifierDown(kAlt)) return false;
  if (h.go_back()) return true;
  if (h.is_live_view()) {
    h.repeat_focus();
    return true;
  }
  return false;
}

}  // namespace

const KeyboardState& Keyboard() { return g_keys; }

void SetLastKey(int32_t character, uint32_t owner_key) {
  g_keys.last_key = character;
  g_keys.last_key_owner = character == 0 ? 0 : owner_key;
}

void ResetKeyboardState() { g_keys = KeyboardState{}; }

void ClearModifiers() {
  for (uint8_t& m : g_keys.modifiers) m = 0;
}

bool IsModifierDown(uint32_t virtual_key) {
  if (virtual_key >= 256) return false;
  return g_keys.message_modifiers ? g_keys.modifiers[virtual_key] != 0 : PhysicallyDown(virtual_key);
}

bool KeyDownFilter(uint32_t virtual_key, int32_t long_param) {
  if (virtual_key >= 256) return false;
  LogVerbose("key down vk=0x%02x lparam=0x%08lx", virtual_key,
             static_cast<unsigned long>(static_cast<uint32_t>(long_param)));
  const bool own = (long_param & kOwnModifiers) != 0;
  g_keys.message_modifiers = own;
  // A character to swallow belongs to the press that took it: Windows sends none
  // for Control+digit, and a later key's character must reach the game.
  SetLastKey(0, 0);
  if (IsModifierKey(virtual_key)) {
    if (own) g_keys.modifiers[virtual_key] = 1;
    return false;
  }
  if (virtual_key == kBackspace) {
    if (!BackspaceTaken()) return false;
    g_keys.taken[kBackspace] = 1;
    SetLastKey(0x08, kBackspace);
    return true;
  }
  const bool ctrl = HeldForMessage(kControl, own);
  const bool allowed = OnControlList(virtual_key);
  const bool alt = HeldForMessage(kAlt, own);
  if (alt || (ctrl && !allowed)) {
    LogVerbose("key 0x%02x left to the game: %s held", virtual_key, ctrl ? "Ctrl" : "Alt");
    return false;
  }
  g_keys.taken[virtual_key] = 1;
  int32_t character = 0;
  const bool dispatched = DispatchKey(virtual_key, IsModifierDown(kShift), ctrl, character);
  SetLastKey(character, virtual_key);
  if (dispatched) return true;
  g_keys.taken[virtual_key] = 0;
  return false;
}

bool KeyUpFilter(uint32_t virtual_key, int32_t long_param) {
  if (virtual_key >= 256) return false;
  // Its key released, a character to swallow may still come as the very next
  // message: a key-up posted to the window can come before its key's character.
  if (g_keys.last_key_owner == 0) {
    SetLastKey(0, 0);
  } else if (virtual_key == g_keys.last_key_owner) {
    g_keys.last_key_owner = 0;
  }
  if (IsModifierKey(virtual_key)) {
    if ((long_param & kOwnModifiers) != 0) g_keys.modifiers[virtual_key] = 0;
    return false;
  }
  if (g_keys.taken[virtual_key] == 0) return false;
  g_keys.taken[virtual_key] = 0;
  return true;
}

bool CharFilter(uint32_t character) {
  const int32_t last = g_keys.last_key;
  const auto ch = static_cast<int32_t>(character);
  SetLastKey(0, 0);
  if (last != 0) {
    const bool letter = last >= 'a' && last <= 'z';
    if (ch == last || (letter && (ch == last - 0x20 || ch == (last & 0x1F)))) return true;
  }
  KeyHandlers& h = Handlers();
  if (h.is_lot_search_active()) {
    h.type_into_search(character);
    return true;
  }
  h.echo_text_edit_char(character);
  return false;
}

bool SysKeyDownFilter(uint32_t virtual_key, int32_t long_param) {
  KeyHandlers& h = Handlers();
  SetLastKey(0, 0);  // another key's press
  // A message with its own modifiers records them here too: Alt pressed before
  // Control comes as a system key, and Control+Alt+E (the euro sign on many
  // layouts) must still be seen as both and left to the game.
  const bool own = (long_param & kOwnModifiers) != 0;
  g_keys.message_modifiers = own;
  if (IsModifierKey(virtual_key)) {
    if (own) g_keys.modifiers[virtual_key] = 1;
    return false;
  }
  if (virtual_key >= 0x25 && virtual_key <= 0x28) {
    const bool on_lot = h.is_live_view() && !h.screen_takes_typing();
    const bool placing = on_lot && h.is_placing_object();
    const bool map = !placing && on_lot && h.map_active();
    if (!placing && !map) return false;
    const int32_t step = IsModifierDown(kShift) ? 5 : 1;
    int32_t dx = 0;
    int32_t dy = 0;
    switch (virtual_key) {
      case 0x25: dx = -step; break;
      case 0x27: dx = step; break;
      case 0x26: dy = -step; break;
      default: dy = step; break;
    }
    // Alt lets the step pass walls, fences and windows.
    if (placing) {
      h.move_held_object(dx, dy, 1);
    } else {
      h.move_map_cursor(dx, dy, 1);
    }
    return true;
  }
  if (virtual_key >= 0x41 && virtual_key <= 0x5A) {
    if (IsModifierDown(kControl) || h.is_placing_object() || h.build_cursor_active()) return false;
    h.end_lot_search();
    g_keys.syschar_pending = true;
    h.jump_to_group_by_letter(static_cast<char>(virtual_key + 0x20));
    return true;
  }
  return false;
}

bool SysKeyUpFilter(uint32_t virtual_key, int32_t long_param) {
  // Alt tapped alone is released by a system key-up: the game needs the message,
  // and a modifier recorded as held must not stay held.
  if (IsModifierKey(virtual_key) && (long_param & kOwnModifiers) != 0) g_keys.modifiers[virtual_key] = 0;
  return false;
}

bool SysCharFilter(uint32_t) {
  const bool swallow = g_keys.syschar_pending;
  g_keys.syschar_pending = false;
  return swallow;
}
MessageRoute RouteMessage(uint32_t message) {
  switch (message) {
    case 0x0008:  // WM_KILLFOCUS
    case 0x001C:  // WM_ACTIVATEAPP, whichever way it goes
      return MessageRoute::kClearModifiers;
    case 0x0100: return MessageRoute::kKeyDown;
    case 0x0101: return MessageRoute::kKeyUp;
    case 0x0102: return MessageRoute::kChar;
    case 0x0104: return MessageRoute::kSysKeyDown;
    case 0x0105: return MessageRoute::kSysKeyUp;
    case 0x0106: return MessageRoute::kSysChar;
    default: return MessageRoute::kNone;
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
    case MessageRoute::kSysKeyUp: return SysKeyUpFilter(key, lp);
    case MessageRoute::kSysChar: return SysCharFilter(key);
    case MessageRoute::kNone: break;
  }
  return false;
}
