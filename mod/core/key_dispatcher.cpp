/*
 * Maps a key press coming from the key filter to a mod action, using ordered tables of bindings,
 * one table per mode. DispatchKey tries the modes in a fixed order: lot search, a text field that
 * takes typing, the build cursor, object placement and the house map. When none of them takes the
 * key, it falls back to the general table. RunTable walks one table, and the first row whose key,
 * Shift, Control and condition all match decides the outcome. A taking row names the character its
 * key will produce; g_character carries that back so the filter can swallow it, and g_acting lets
 * a matching character that arrives while the action runs be swallowed once through
 * SwallowActingCharacter.
 */
#include "mod/core/key_dispatcher.h"

#include <cstddef>
#include <string>

#include "mod/core/key_handlers.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"

namespace {

// Virtual-key codes compared with KeyPress::vk. Letter rows use an uppercase character literal
// such as 'R', whose value is also that letter's key code.
constexpr uint32_t kTab = 0x09;
constexpr uint32_t kEnter = 0x0D;
constexpr uint32_t kEscape = 0x1B;
constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kPageUp = 0x21;
constexpr uint32_t kPageDown = 0x22;
constexpr uint32_t kEnd = 0x23;
constexpr uint32_t kHome = 0x24;
constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kUp = 0x26;
constexpr uint32_t kRight = 0x27;
constexpr uint32_t kDown = 0x28;
constexpr uint32_t kInsert = 0x2D;
constexpr uint32_t kDelete = 0x2E;
constexpr uint32_t kF1 = 0x70;
constexpr uint32_t kF12 = 0x7B;
constexpr uint32_t kComma = 0xBC;
constexpr uint32_t kPeriod = 0xBE;
// Both pseudo keys lie above 0xFF, where the key filter passes no real key, so they mean something
// only through KeyMatches.
constexpr uint32_t kAnyKey = 0x100;  // a row for every key not matched above it
constexpr uint32_t kDigits = 0x101;  // 1 to 9

// The character the taking binding names, handed to the key filter with the answer.
int32_t g_character = 0;
// Reset to 0 at the start of every DispatchKey and read only when the outcome is kTaken, so a note
// never outlives its own press.
void NoteCharacter(int32_t character) { g_character = character; }

// The character of the taking row whose action runs now (0: none, or not known
// before the action ends), and whether it came while the action ran.
struct ActingCharacter {
  int32_t character = 0;
  bool swallowed = false;
};
// Zero outside any action; RunTable sets it for the length of one action and then restores the
// value it found.
ActingCharacter g_acting;

// kAny ignores the modifier, kUp needs it released and kDown needs it held.
enum class Held : uint8_t { kAny, kUp, kDown };
enum class Taken : uint8_t {
  kYes,         // the row takes the key
  kWhenActed,   // taken when the action did something, else left to the game
  kNo,          // left to the game
};
// What a row leaves as the character to swallow besides a plain code.
constexpr int32_t kCharPunctuation = -1;  // comma or period, shifted with Shift
// The pressed digit key's own code, since the keys '1' to '9' have codes equal to their
// characters.
constexpr int32_t kCharDigit = -2;

struct KeyPress {
  uint32_t vk;
  bool shift;
  bool ctrl;
  // Shift makes a movement step of 5 instead of 1, so Shift+Left moves by -5.
  int32_t step() const { return shift ? 5 : 1; }
  // Meaningful only for the digit keys: vk '4' gives 4.
  int32_t digit() const { return static_cast<int32_t>(vk) - '0'; }
};

// One row of a key table. Rows are tried top to bottom and the first full match ends the scan, so
// for the same key a narrower row must sit above a broader one.
struct KeyBinding {
  uint32_t key;
  Held shift;
  Held ctrl;
  bool (*condition)();                // null: always
  bool (*action)(const KeyPress& k);  // whether it acted; null: nothing to do
  Taken taken;
  int32_t character;                  // what the taking row swallows, 0 for nothing
};

// kTaken swallows the key. kLeft stops the search and gives the key to the game. kGoOn means
// nothing matched, so the next mode or table may try.
enum class Outcome { kTaken, kLeft, kGoOn };

// Short name for the shared handler object that every row and helper calls through.
KeyHandlers& H() { return Handlers(); }

// kAny matches either state; otherwise the wanted state must equal down, so kUp with Shift held
// fails.
bool HeldMatches(Held want, bool down) {
  return want == Held::kAny || (want == Held::kDown) == down;
}

// The kDigits pseudo key accepts only codes '1' to '9', so the 0 key never matches it.
bool KeyMatches(uint32_t row_key, uint32_t vk) {
  if (row_key == kAnyKey) return true;
  if (row_key == kDigits) return vk >= '1' && vk <= '9';
  return row_key == vk;
}

// Comma and period rows yield 0x2C or 0x2E, plus 0x10 with Shift: Shift+period gives 0x2E + 0x10 =
// 0x3E. Digit rows yield the key code itself, and other rows yield their literal character.
int32_t CharacterOf(const KeyBinding& row, const KeyPress& k) {
  if (row.character == kCharPunctuation) return (k.vk == kComma ? 0x2C : 0x2E) + (k.shift ? 0x10 : 0);
  if (row.character == kCharDigit) return static_cast<int32_t>(k.vk);
  return row.character;
}

// Returns the outcome of the first row that matches on key, Shift, Control and condition, even
// when that row leaves the key to the game; kGoOn comes back only when no row matches at all.
template <size_t N>
Outcome RunTable(const KeyBinding (&rows)[N], const KeyPress& k) {
  for (const KeyBinding& row : rows) {
    if (!KeyMatches(row.key, k.vk) || !HeldMatches(row.shift, k.shift) || !HeldMatches(row.ctrl, k.ctrl)) continue;
    if (row.condition != nullptr && !row.condition()) continue;
    // Saving and restoring the outer state means an action that itself reaches RunTable cannot
    // clobber the enclosing action's pending character.
    const ActingCharacter outer = g_acting;
    // Only a kYes row offers its character for swallowing while the action runs. kWhenActed and
    // kNo rows offer 0, since whether they take the key is not settled yet.
    g_acting = ActingCharacter{row.taken == Taken::kYes ? CharacterOf(row, k) : 0, false};
    // A null action counts as not acted, which changes the result only for kWhenActed rows.
    const bool acted = row.action != nullptr && row.action(k);
    // Read before the restore: the flag is set when SwallowActingCharacter consumed the character
    // during the action.
    const bool swallowed = g_acting.swallowed;
    g_acting = outer;
    // A kNo row, or a kWhenActed row whose action did nothing, ends the scan here, and later rows
    // for the same key are not tried. For example, Escape with nothing to cancel returns kLeft and
    // the game sees Escape.
    if (row.taken == Taken::kNo || (row.taken == Taken::kWhenActed && !acted)) return Outcome::kLeft;
    // A character already swallowed during the action is noted as 0, so the filter does not eat a
    // second one.
    NoteCharacter(swallowed ? 0 : CharacterOf(row, k));
    return Outcome::kTaken;
  }
  return Outcome::kGoOn;
}

// Joins the texts with single spaces and no leading space; an empty list gives an empty string.
std::string JoinTexts(std::initializer_list<int> ids) {
  std::string line;
  for (int id : ids) {
    if (!line.empty()) line += ' ';
    line += ModText(id);
  }
  return line;
}

// Adapts a handler that returns nothing into a row action that always reports it acted.
bool Acts(void (*f)()) {
  f();
  return true;
}

// ---- lot search (no Control) ----
const KeyBinding kSearchRows[] = {
    {kEnter, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().open_search_result(0); return true; }, Taken::kYes, 0x0D},
    {kEscape, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { return Acts(H().cancel_lot_search); }, Taken::kYes, 0x1B},
    {kUp, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().search_step(-1); return true; }, Taken::kYes, 0},
    {kLeft, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().search_step(-1); return true; }, Taken::kYes, 0},
    {kPageUp, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().search_step(-1); return true; }, Taken::kYes, 0},
    {kDown, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().search_step(1); return true; }, Taken::kYes, 0},
    {kRight, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().search_step(1); return true; }, Taken::kYes, 0},
    {kPageDown, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().search_step(1); return true; }, Taken::kYes, 0},
    {kHome, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().search_jump_to_end(0); return true; }, Taken::kYes, 0},
    {kEnd, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().search_jump_to_end(1); return true; }, Taken::kYes, 0},
    // typed characters reach the search through the character filter
    {kAnyKey, Held::kAny, Held::kUp, nullptr, nullptr, Taken::kYes, 0},
};

// ---- placement ----
const KeyBinding kPlacementRows[] = {
    {kPageDown, Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { H().place_beside_next_thing(1); return true; }, Taken::kYes, 0},
    {kPageUp, Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { H().place_beside_next_thing(-1); return true; }, Taken::kYes, 0},
    {kPageDown, Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { H().step_placement_area(1); return true; }, Taken::kYes, 0},
    {kPageUp, Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { H().step_placement_area(-1); return true; }, Taken::kYes, 0},
    {kPageDown, Held::kDown, Held::kUp, nullptr, [](const KeyPress&) { H().turn_on_spot(1); return true; }, Taken::kYes, 0},
    {kPageUp, Held::kDown, Held::kUp, nullptr, [](const KeyPress&) { H().turn_on_spot(-1); return true; }, Taken::kYes, 0},
    {kPageDown, Held::kUp, Held::kUp, nullptr, [](const KeyPress&) { H().step_placement_spot(1); return true; }, Taken::kYes, 0},
    {kPageUp, Held::kUp, Held::kUp, nullptr, [](const KeyPress&) { H().step_placement_spot(-1); return true; }, Taken::kYes, 0},
    {kTab, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().step_placement_spot(k.shift ? -1 : 1); return true; }, Taken::kYes, 0x09},
    {kEnter, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { return Acts(H().place_held_object); }, Taken::kYes, 0x0D},
    {kLeft, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_held_object(-k.step(), 0, 0); return true; }, Taken::kYes, 0},
    {kRight, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_held_object(k.step(), 0, 0); return true; }, Taken::kYes, 0},
    {kUp, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_held_object(0, -k.step(), 0); return true; }, Taken::kYes, 0},
    {kDown, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_held_object(0, k.step(), 0); return true; }, Taken::kYes, 0},
    {'R', Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { return Acts(H().repeat_placement_spot); }, Taken::kYes, 'r'},
    {kComma, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().turn_on_spot(-1); return true; }, Taken::kYes, kCharPunctuation},
    {kPeriod, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().turn_on_spot(1); return true; }, Taken::kYes, kCharPunctuation},
};

// Checks terrain, pool, wallpaper and floor cursors in that order, and the first true check picks
// the cursor line; walls is the default. The lines shared by every tool follow it.
void SpeakToolHelp() {
  KeyHandlers& h = H();
  int tool = kMsgHelpArrowsMoveCursor;  // walls
  if (h.is_terrain_cursor()) {
    tool = kMsgHelpArrowsMoveCursor5;
  } else if (h.is_pool_cursor()) {
    tool = kMsgHelpArrowsMoveCursor4;
  } else if (h.is_wallpaper_cursor()) {
    tool = kMsgHelpArrowsMoveCursor3;
  } else if (h.is_floor_cursor()) {
    tool = kMsgHelpArrowsMoveCursor2;
  }
  Speak(JoinTexts({tool, kMsgHelpTabShiftTab3, kMsgPageUpPage, kMsgControlLDescribes, kMsgControlShiftTurnsCursor}),
        false);
}

// ---- build cursor ----
const KeyBinding kBuildCursorRows[] = {
    {kTab, Held::kAny, Held::kAny, nullptr, [](const KeyPress& k) { H().jump_to_room(k.shift ? -1 : 1); return true; }, Taken::kYes, 0x09},
    {kEnter, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().build_at_cursor(k.shift, false); return true; }, Taken::kYes, 0x0D},
    {kEnter, Held::kAny, Held::kDown, nullptr, [](const KeyPress& k) { H().build_at_cursor(k.shift, true); return true; }, Taken::kYes, 0x0A},
    {kDelete, Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { H().build_at_cursor(false, true); return true; }, Taken::kYes, 0},
    {kEscape, Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { return Acts(H().build_cursor_off); }, Taken::kYes, 0x1B},
    {kSpace, Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { return Acts(H().toggle_build_start); }, Taken::kYes, 0x20},
    {kPageUp, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().change_build_floor(1); return true; }, Taken::kYes, 0},
    {kPageDown, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().change_build_floor(-1); return true; }, Taken::kYes, 0},
    {kPageUp, Held::kAny, Held::kDown, nullptr, [](const KeyPress&) { H().jump_to_room(-1); return true; }, Taken::kYes, 0},
    {kPageDown, Held::kAny, Held::kDown, nullptr, [](const KeyPress&) { H().jump_to_room(1); return true; }, Taken::kYes, 0},
    {kHome, Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { return Acts(H().build_cursor_to_sim); }, Taken::kYes, 0},
    {kLeft, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_build_cursor(-k.step(), 0); return true; }, Taken::kYes, 0},
    {kRight, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_build_cursor(k.step(), 0); return true; }, Taken::kYes, 0},
    {kUp, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_build_cursor(0, -k.step()); return true; }, Taken::kYes, 0},
    {kDown, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_build_cursor(0, k.step()); return true; }, Taken::kYes, 0},
    {kInsert, Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { return Acts(H().build_ready_made_room); }, Taken::kYes, 0},
    {'R', Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { return Acts(H().say_build_cursor_all); }, Taken::kYes, 'r'},
    {kF1, Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { SpeakToolHelp(); return true; }, Taken::kYes, 0},
    {kComma, Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { H().choose_ready_made_room(-1); return true; }, Taken::kYes, kCharPunctuation},
    {kPeriod, Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { H().choose_ready_made_room(1); return true; }, Taken::kYes, kCharPunctuation},
};

// ---- house map ----
const KeyBinding kHouseMapRows[] = {
    {kEnter, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { return Acts(H().map_enter); }, Taken::kYes, 0x0D},
    {kEnter, Held::kAny, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().map_walk_here); }, Taken::kYes, 0x0A},
    {kEscape, Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { return Acts(H().map_off); }, Taken::kYes, 0x1B},
    {kPageUp, Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { H().map_change_floor(1); return true; }, Taken::kYes, 0},
    {kPageDown, Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { H().map_change_floor(-1); return true; }, Taken::kYes, 0},
    {kHome, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { return Acts(H().map_home); }, Taken::kYes, 0},
    {kLeft, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_map_cursor(-k.step(), 0, 0); return true; }, Taken::kYes, 0},
    {kRight, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_map_cursor(k.step(), 0, 0); return true; }, Taken::kYes, 0},
    {kUp, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_map_cursor(0, -k.step(), 0); return true; }, Taken::kYes, 0},
    {kDown, Held::kAny, Held::kUp, nullptr, [](const KeyPress& k) { H().move_map_cursor(0, k.step(), 0); return true; }, Taken::kYes, 0},
    {'R', Held::kUp, Held::kUp, nullptr, [](const KeyPress&) { return Acts(H().say_map_tile_all); }, Taken::kYes, 'r'},
    {kF1, Held::kUp, Held::kDown, nullptr,
     [](const KeyPress&) {
       // Control+F1 on the house map speaks this map help rather than SpeakContextHelp, because
       // the map table runs before the general one.
       Speak(JoinTexts({kMsgHelpHouseMapArrows, kMsgHelpWallsFencesWindows}), false);
       return true;
     },
     Taken::kYes, 0},
    {kComma, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().cycle_map_filter(-1); return true; }, Taken::kYes, kCharPunctuation},
    {kPeriod, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().cycle_map_filter(1); return true; }, Taken::kYes, kCharPunctuation},
};

// ---- the general table ----
bool CheatActive() { return H().cheat_console_active(); }
// Condition of the Delete row that sells the held object; it sits above the door-or-window row, so
// selling wins while placing.
bool PlacingObject() { return H().is_placing_object(); }

// Activates the focused item. For a product button it also drops any placement and queues the
// build cursor start for that window, in that order. It always reports acted.
bool PressFocused(const KeyPress&) {
  KeyHandlers& h = H();
  const uint32_t window = h.focused_item_window();
  // A window of 0 means nothing is focused, and the product check is skipped.
  if (window != 0 && h.is_product_button(window)) {
    h.activate_focused();
    h.forget_placement();
    h.queue_build_cursor_start(window);
    return true;
  }
  h.activate_focused();
  return true;
}

// Acts only in live view with a current lot object; otherwise it returns false, and its kWhenActed
// row leaves the key to the game.
bool WalkToThing(const KeyPress&) {
  if (!H().is_live_view() || !H().has_current_lot_object()) return false;
  H().walk_to_current_object();
  return true;
}

// With no modifier it first tries to change the focused value. Failing that, in live view it pages
// lot things in mode 2 with Control, 1 with Shift, else 0. Outside live view it returns false and
// its kWhenActed row leaves the key to the game.
bool PageOrChange(const KeyPress& k) {
  KeyHandlers& h = H();
  // Page Up pages backward (-1) and Page Down forward (+1).
  const int32_t direction = k.vk == kPageUp ? -1 : 1;
  // Page Up raises a value, so its change is the opposite of its paging.
  if (!k.ctrl && !k.shift && h.change_focused_value(-direction)) return true;
  if (!h.is_live_view()) return false;
  h.page_lot_things(k.ctrl ? 2 : (k.shift ? 1 : 0), direction);
  // Keeps the house map on the thing that paging just focused.
  h.map_follow_focus();
  return true;
}

// Left gives -1 and Right +1. The focused value changes if it can; otherwise focus moves within
// the group. It always reports acted, so plain arrows are always taken.
bool ChangeOrMove(const KeyPress& k) {
  const int32_t delta = k.vk == kLeft ? -1 : 1;
  if (!H().change_focused_value(delta)) H().move_in_group(delta);
  return true;
}

// True when the screen takes typing, or in live view with no cheat console open. Its kNo row then
// stops the scan, so Space goes to the game before the Space rows below are tried.
bool SpaceLeftToGame() {
  return H().screen_takes_typing() || (H().is_live_view() && !H().cheat_console_active());
}

// Tries the pie menu, then placement, then the tutorial, and stops at the first that cancels;
// false leaves Escape to the game.
bool CancelSomething(const KeyPress&) {
  KeyHandlers& h = H();
  return h.cancel_pie_menu() || h.cancel_placement() || h.tutorial_escape();
}

// Condition of the Delete row whose result, from remove_door_or_window, decides whether Delete is
// taken.
bool RemoveDoorCondition() { return H().is_live_view() && H().focus_is_lot_thing(); }

// Control+R cycles the catalog room filter only in live view with the move tool; otherwise the
// plain R row below repeats focus.
bool RoomFilterCondition() { return H().is_live_view() && H().is_move_tool_active(); }

// While typing, every R press is left to the game before any other R row is tried.
bool RepeatLeftToGame() { return H().screen_takes_typing(); }

// Last table for every mode. Rows for one key run from narrow to broad: Control rows and condition
// rows come before the plain fallback, so Up with the cheat console steps the cheat list and only
// otherwise moves in the group. Shift+R always ends at a kNo row and goes to the game.
const KeyBinding kGeneralRows[] = {
    {kTab, Held::kAny, Held::kAny, nullptr, [](const KeyPress& k) { H().cycle_group(k.shift ? -1 : 1); return true; }, Taken::kYes, 0x09},
    {kUp, Held::kAny, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().review_step_up); }, Taken::kYes, 0},
    {kUp, Held::kAny, Held::kUp, &CheatActive, [](const KeyPress&) { H().cheat_list_step(-1); return true; }, Taken::kYes, 0},
    {kUp, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().move_in_group(-1); return true; }, Taken::kYes, 0},
    {kDown, Held::kAny, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().review_step_down); }, Taken::kYes, 0},
    {kDown, Held::kAny, Held::kUp, &CheatActive, [](const KeyPress&) { H().cheat_list_step(1); return true; }, Taken::kYes, 0},
    {kDown, Held::kAny, Held::kUp, nullptr, [](const KeyPress&) { H().move_in_group(1); return true; }, Taken::kYes, 0},
    {kLeft, Held::kAny, Held::kDown, nullptr, [](const KeyPress&) { H().review_switch_list(-1); return true; }, Taken::kYes, 0},
    {kRight, Held::kAny, Held::kDown, nullptr, [](const KeyPress&) { H().review_switch_list(1); return true; }, Taken::kYes, 0},
    {kLeft, Held::kAny, Held::kUp, nullptr, &ChangeOrMove, Taken::kYes, 0},
    {kRight, Held::kAny, Held::kUp, nullptr, &ChangeOrMove, Taken::kYes, 0},
    {kHome, Held::kAny, Held::kAny, &CheatActive, [](const KeyPress&) { H().cheat_list_jump(0); return true; }, Taken::kYes, 0},
    {kEnd, Held::kAny, Held::kAny, &CheatActive, [](const KeyPress&) { H().cheat_list_jump(1); return true; }, Taken::kYes, 0},
    {kHome, Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { H().jump_to_group_end(false); return true; }, Taken::kYes, 0},
    {kEnd, Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { H().jump_to_group_end(true); return true; }, Taken::kYes, 0},
    {kPageUp, Held::kAny, Held::kAny, nullptr, &PageOrChange, Taken::kWhenActed, 0},
    {kPageDown, Held::kAny, Held::kAny, nullptr, &PageOrChange, Taken::kWhenActed, 0},
    {kEnter, Held::kAny, Held::kUp, &CheatActive, [](const KeyPress&) { return Acts(H().run_cheat); }, Taken::kYes, 0x0D},
    {kEnter, Held::kAny, Held::kDown, &CheatActive, [](const KeyPress&) { return Acts(H().run_cheat); }, Taken::kYes, 0x0A},
    {kEnter, Held::kAny, Held::kDown, nullptr, &WalkToThing, Taken::kWhenActed, 0x0A},
    {kEnter, Held::kAny, Held::kUp, nullptr, &PressFocused, Taken::kYes, 0x0D},
    {kSpace, Held::kAny, Held::kAny, &SpaceLeftToGame, nullptr, Taken::kNo, 0},
    {kSpace, Held::kAny, Held::kDown, nullptr, &WalkToThing, Taken::kWhenActed, 0x20},
    {kSpace, Held::kAny, Held::kUp, nullptr, &PressFocused, Taken::kYes, 0x20},
    {kEscape, Held::kAny, Held::kAny, nullptr, &CancelSomething, Taken::kWhenActed, 0x1B},
    {kDelete, Held::kAny, Held::kAny, &PlacingObject, [](const KeyPress&) { return Acts(H().sell_held_object); }, Taken::kYes, 0},
    {kDelete, Held::kAny, Held::kAny, &RemoveDoorCondition, [](const KeyPress&) { return H().remove_door_or_window(); }, Taken::kWhenActed, 0},
    {'R', Held::kAny, Held::kAny, &RepeatLeftToGame, nullptr, Taken::kNo, 0},
    {'R', Held::kDown, Held::kAny, nullptr, nullptr, Taken::kNo, 0},
    {'R', Held::kAny, Held::kDown, &RoomFilterCondition, [](const KeyPress&) { return Acts(H().cycle_catalog_room_filter); }, Taken::kYes, 'r'},
    {'R', Held::kAny, Held::kAny, nullptr, [](const KeyPress&) { return Acts(H().repeat_focus); }, Taken::kYes, 'r'},
    {kDigits, Held::kAny, Held::kDown, nullptr, [](const KeyPress& k) { H().select_sim_by_number(k.digit() - 1, k.shift); return true; }, Taken::kYes, kCharDigit},
    {'C', Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().start_cheat_console); }, Taken::kYes, 'c'},
    {'E', Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().speak_sim_status); }, Taken::kYes, 'e'},
    {'E', Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().describe_focused_sim); }, Taken::kYes, 'e'},
    {'F', Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().start_lot_search); }, Taken::kYes, 'f'},
    {'F', Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().toggle_follow); }, Taken::kYes, 'f'},
    {'H', Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().read_help_tip); }, Taken::kYes, 'h'},
    {'L', Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().describe_room); }, Taken::kYes, 'l'},
    {'L', Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().house_report); }, Taken::kYes, 'l'},
    {'M', Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().toggle_map); }, Taken::kYes, 'm'},
    {'N', Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().toggle_narrator_level); }, Taken::kYes, 'n'},
    {'N', Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().toggle_social_filter); }, Taken::kYes, 'n'},
    {'S', Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().toggle_cursor_sounds); }, Taken::kYes, 's'},
    {'T', Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().toggle_hour_announcements); }, Taken::kYes, 't'},
    {'V', Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().toggle_show_focus); }, Taken::kYes, 'v'},
    {kF1, Held::kUp, Held::kDown, nullptr, [](const KeyPress&) { SpeakContextHelp(); return true; }, Taken::kYes, 0},
    {kF1, Held::kDown, Held::kDown, nullptr, [](const KeyPress&) { return Acts(H().open_manual); }, Taken::kYes, 0},
};

// Tab, Delete and F1 to F12 close the lot search but return kGoOn, so the same press still acts in
// the modes after it.
bool EndsLotSearch(uint32_t vk) { return vk == kTab || vk == kDelete || (vk >= kF1 && vk <= kF12); }

// The lot search step: kGoOn hands the key to the modes after it.
Outcome LotSearchKeys(const KeyPress& k) {
  KeyHandlers& h = H();
  // With Control held, only Enter belongs to the search; every other Control key passes on without
  // ending it.
  if (k.ctrl) {
    if (k.vk != kEnter) return Outcome::kGoOn;  // the search stays active
    // Control+Enter opens the result with 1, while plain Enter uses 0 through the search table.
    h.open_search_result(1);
    // 0x0A is the character the other Control+Enter rows name, so the filter swallows it here as
    // well.
    NoteCharacter(0x0A);
    return Outcome::kTaken;
  }
  if (EndsLotSearch(k.vk)) {
    h.end_lot_search();
    return Outcome::kGoOn;
  }
  // The table's kAnyKey row takes every other key with no action and no character, so typed text
  // reaches the search only through the character filter.
  return RunTable(kSearchRows, k);
}

// Only kTaken counts; kLeft and kGoOn both leave the key to the game.
bool Decide(Outcome outcome) { return outcome == Outcome::kTaken; }

// A letter, a digit or Space: what a text field takes as typing.
bool TypedKey(uint32_t vk) { return vk == kSpace || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'); }

}  // namespace

// True only when a row takes the key; a row that leaves it and no match at all both give false.
bool BuildCursorKeys(uint32_t virtual_key, bool shift, bool ctrl) {
  // 9 and 190 are the codes of Tab and period, the lowest and highest keys in the build cursor
  // table, so keys outside that range return false without a scan.
  if (virtual_key < 9 || virtual_key > 190) return false;
  return RunTable(kBuildCursorRows, KeyPress{virtual_key, shift, ctrl}) == Outcome::kTaken;
}

bool HouseMapKeys(uint32_t virtual_key, bool shift, bool ctrl) {
  // 13 and 190 are the codes of Enter and period, the lowest and highest keys in the house map
  // table.
  if (virtual_key < 13 || virtual_key > 190) return false;
  return RunTable(kHouseMapRows, KeyPress{virtual_key, shift, ctrl}) == Outcome::kTaken;
}

// 0 never matches. A lowercase letter also matches its uppercase form and its control code: noted
// 'r' (0x72) matches 0x72, 0x52 and 0x72 & 0x1F = 0x12.
bool CharacterMatches(int32_t noted, int32_t typed) {
  if (noted == 0) return false;
  const bool letter = noted >= 'a' && noted <= 'z';
  return typed == noted || (letter && (typed == noted - 0x20 || typed == (noted & 0x1F)));
}

// Called while a row's action runs. It swallows the typed character at most once per action, and
// only when it matches the offered character. Outside any action g_acting.character is 0, so
// nothing matches.
bool SwallowActingCharacter(int32_t typed) {
  if (g_acting.swallowed || !CharacterMatches(g_acting.character, typed)) return false;
  g_acting.swallowed = true;
  return true;
}

// Returns whether the key is taken and writes the character to swallow, which is 0 for any key
// that is not taken.
bool DispatchKey(uint32_t virtual_key, bool shift, bool ctrl, int32_t& character) {
  KeyHandlers& h = H();
  // Cleared first, so a character noted for an earlier press never leaks into this one.
  g_character = 0;
  const KeyPress k{virtual_key, shift, ctrl};
  // A screen that has just opened may take typing (the cheat console, a name):
  // what is typed at once is decided on that screen, not on the one it replaced.
  if (!ctrl && TypedKey(virtual_key) && h.screen_change_pending()) h.refresh_model();
  // Read after the refresh, so a screen that has just opened decides whether typing applies.
  const bool typing = h.screen_takes_typing();
  Outcome outcome = Outcome::kGoOn;
  // Lot search comes first and can take the key, leave it or pass it on.
  if (h.is_lot_search_active()) outcome = LotSearchKeys(k);
  bool general_only = false;
  // A field that takes typing keeps the key out of the build cursor, placement and house map,
  // leaving only the general table.
  if (outcome == Outcome::kGoOn && typing) {
    // An echoed edit key is marked kLeft, which also skips the general table.
    if (!h.cheat_console_active() && h.echo_text_edit_key(virtual_key, ctrl, h.focused_item_window())) {
      outcome = Outcome::kLeft;  // spoken, and the game's field still gets the key
    }
    general_only = true;
  }
  if (outcome == Outcome::kGoOn && !general_only) {
    // Build cursor, placement and house map are tried in that order, each only while its mode is
    // on, and the first to take the key wins.
    if (h.build_cursor_active() && BuildCursorKeys(virtual_key, shift, ctrl)) outcome = Outcome::kTaken;
    if (outcome == Outcome::kGoOn && h.is_live_view() && h.is_placing_object()) {
      outcome = RunTable(kPlacementRows, k);
    }
    // The house map takes keys only in live view.
    if (outcome == Outcome::kGoOn && h.map_active() && h.is_live_view() && HouseMapKeys(virtual_key, shift, ctrl)) {
      outcome = Outcome::kTaken;
    }
  }
  // The general table runs last, including for keys the lot search passed on and for typing keys
  // that were not echoed.
  if (outcome == Outcome::kGoOn) outcome = RunTable(kGeneralRows, k);
  // An untaken key swallows no character: the game gets an untaken Control+Enter whole.
  character = Decide(outcome) ? g_character : 0;
  // Same test as the character above, so the return value and the character always agree.
  return Decide(outcome);
}

// The first line is chosen by the first true check, in this order: pie menu, cheat console,
// placing, lot search, move tool in live view, live view, a focused lot button, and otherwise
// plain screens.
void SpeakContextHelp() {
  KeyHandlers& h = H();
  std::string first;
  if (h.is_pie_menu(h.top_window())) {
    first = ModText(kMsgUpDownChooseInteraction);
  } else if (h.cheat_console_active()) {
    first = ModText(kMsgUpDownPick);
  } else if (h.is_placing_object()) {
    first = JoinTexts({kMsgHelpPlacing, kMsgHelpArrowsMoveOne, kMsgWallsFencesWindows, kMsgControlShiftPage,
                       kMsgControlShiftTurnsCursor});
  } else if (h.is_lot_search_active()) {
    first = ModText(kMsgFindThingLot);
  } else if (h.is_live_view() && h.is_move_tool_active()) {
    first = JoinTexts({kMsgHelpBuyMode, kMsgHelpControlRKeeps, kMsgControlFFindsThing, kMsgDeleteDoorWindowLots,
                       kMsgControlLDescribes, kMsgControlMHouseMap});
  } else if (h.is_live_view()) {
    first = JoinTexts({kMsgHelpLiveMode, kMsgHelpEnterEntryIdentical, kMsgControlFFindsThing, kMsgControlShift19,
                       kMsgControlLDescribes, kMsgControlMHouseMap});
  } else if (h.focused_lot_button_number() >= 0) {
    first = JoinTexts({kMsgHelpScreens, kMsgHelpHouseControlShift});
  } else {
    first = ModText(kMsgHelpScreens);
  }
  Speak(first, false);
  // Built once for every case; only the Alt prefix spoken before it depends on whether an object
  // is being placed.
  const std::string rest = JoinTexts({kMsgControlShiftVLight, kMsgMousePointerAlsoGoes, kMsgControlShiftF1Opens2});
  // With an object in hand Alt and a letter goes to the game.
  Speak(h.is_placing_object() ? rest : std::string(ModText(kMsgAltLetterNextGroup)) + ' ' + rest, false);
}
