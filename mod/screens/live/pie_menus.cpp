/*
 * Reads and drives the game's pie menus. The entry texts are read straight from the menu object's
 * memory, as a vector of fixed-size records. Highlighting, choosing and closing go through the
 * menu's own virtual slots, via CallSlot, which reports success only when the checked slot call
 * completes and logs the pointer it found when the slot holds anything else. Closing picks its end
 * code by whether the current tool is the object picker holding this very menu. CancelPieMenu ties
 * this to Escape: it resets the navigator's chosen flag and speaks the outcome.
 */
#include "mod/screens/live/pie_menus.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/log.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/navigation/navigator.h"

namespace {

// The begin and end pointers of the menu's entry vector sit at these offsets of the menu object.
constexpr uint32_t kEntriesBegin = 488;
constexpr uint32_t kEntriesEnd = 492;
constexpr uint32_t kEntryBytes = 52;  // starts with the entry's GameStdString
// 3380 is 65 entries of 52 bytes, so a span of 3380 bytes or more is rejected as implausible.
constexpr uint32_t kMaxEntryBytes = 3380;  // 65 entries: more than a menu ever shows

constexpr int kSetSelectionSlot = 102;
constexpr uint32_t kSetSelection = 0x6EC760;
constexpr int kEndModalSlot = 147;
constexpr uint32_t kEndModal = 0x6EB930;
constexpr uint32_t kPickerMenuOffset = 332;
constexpr int32_t kEndByPicker = -2;
constexpr int32_t kEndOther = -1;

bool CallSlot(uint32_t object, int slot, uint32_t game_address, std::initializer_list<GameArg> args) {
  uint32_t found = 0;
  // found receives the pointer the slot actually holds, so a mismatch can be logged with it.
  switch (CallCheckedSlot(object, slot, game_address, args, nullptr, &found)) {
    case SlotCall::kDone: return true;
    case SlotCall::kFault: return false;  // the game's own fault: nothing to tell
    case SlotCall::kSlotMismatch: break;
  }
  // Reached only on a slot mismatch: the function was not called, and the pointer found is logged
  // for diagnosis.
  LogLine("pie menu: unexpected slot %d %p", slot, reinterpret_cast<void*>(static_cast<uintptr_t>(found)));
  return false;
}

}  // namespace

bool IsPieMenu(uint32_t window) { return IsA(window, "cTSPieMenu"); }

std::vector<std::string> PieMenuEntries(uint32_t pie_menu) {
  std::vector<std::string> entries;
  const uint32_t begin = ReadPointerOr(pie_menu + kEntriesBegin, 0);
  const uint32_t end = ReadPointerOr(pie_menu + kEntriesEnd, 0);
  // A zero pointer read back by ReadPointerOr gives begin == end, so the loop below adds no
  // entries. For example, a begin of 1000 and an end of 1104 span 104 bytes, which gives two
  // entries.
  if (end < begin || end - begin >= kMaxEntryBytes) return entries;
  // Counted in 64 bits, so a vector at the top of the address space cannot wrap.
  for (uint64_t at = begin; at < end; at += kEntryBytes) entries.push_back(ReadGameStringUtf8(static_cast<uint32_t>(at)));
  return entries;
}

bool CallPieMenuVirtual(uint32_t object, int slot, uint32_t game_address, int32_t value, uint8_t flag) {
  return CallSlot(object, slot, game_address, {static_cast<uint32_t>(value), flag});
}

bool CallPieMenuVirtual(uint32_t object, int slot, uint32_t game_address, int32_t value) {
  return CallSlot(object, slot, game_address, {static_cast<uint32_t>(value)});
}

bool HighlightPieEntry(uint32_t pie_menu, int32_t index) {
  return CallPieMenuVirtual(pie_menu, kSetSelectionSlot, kSetSelection, index, 0);
}

bool ChoosePieEntry(uint32_t pie_menu, int32_t index) {
  return CallPieMenuVirtual(pie_menu, kSetSelectionSlot, kSetSelection, index, 1);
}

bool PieMenuOwnedByPicker(uint32_t pie_menu) {
  // The tool is read from the game's current-tool global; a failed read gives 0.
  const uint32_t tool = ReadPointerOr(GameAddress(kGameCurrentTool), 0);
  if (!IsA(tool, "cObjPickerTool")) return false;
  // Only the picker's own menu counts: the picker's menu pointer must be this exact window.
  return ReadPointerOr(tool + kPickerMenuOffset, 0) == pie_menu;
}

bool EndPieMenu(uint32_t pie_menu) {
  // For example, with the picker tool current and holding this menu the code is -2; any other
  // owner gives -1.
  const int32_t code = PieMenuOwnedByPicker(pie_menu) ? kEndByPicker : kEndOther;
  return CallPieMenuVirtual(pie_menu, kEndModalSlot, kEndModal, code);
}

bool CancelPieMenu() {
  const uint32_t top = TopWindow();
  if (!IsPieMenu(top)) return false;
  // The navigator's pie state records that no entry was chosen, before the game is asked to end
  // the menu.
  Navigator().pie.chosen = false;
  // A menu that would not close is not "cancelled": the user must know it is still there.
  Speak(ModText(EndPieMenu(top) ? kMsgCancelled : kMsgUnavailable), false);
  // The key counts as used even when the menu failed to close, so Escape is not passed on to the
  // game.
  return true;
}
