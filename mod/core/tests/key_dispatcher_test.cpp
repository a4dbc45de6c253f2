// The key filter and the dispatcher natively: window messages through the core's
// routing, a recording handler table, modifiers carried by the messages (bit 25).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/key_dispatcher.h"
#include "mod/core/key_filter.h"
#include "mod/core/key_handlers.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "native/fake_speech_writer.h"

namespace {

// What the modes' owners answer in a case.
struct Scene {
  // Read through screen_takes_typing. When it is set, letters, Space and comma reach the game
  // while Tab still cycles groups, as the "text" rows show.
  bool typing = false;
  // Answered by is_live_view. The live view has its own Backspace, Page, Space and Control+Enter
  // behaviour: for example, Shift+Page Down there records PageLotThings(1,1) and then
  // MapFollowFocus.
  bool live = false;
  // Answered by is_lot_search_active. While it is set, Tab, Delete and F5 first record
  // EndLotSearch and then act as they would outside the search.
  bool search = false;
  // Answered by cheat_console_active. Up, Down, Home, End and Enter then go to the cheat list
  // instead of the group handlers, and Space on the live view records ActivateFocused instead of
  // reaching the game.
  bool cheat = false;
  // Answered by is_placing_object. Set together with live, it takes the arrows, Page keys, Tab,
  // comma, period, Enter and Delete for the held object.
  bool placing = false;
  // Answered by build_cursor_active. The arrows move the build cursor, Enter and Delete build at
  // it, and Escape turns it off.
  bool build = false;
  // Answered by map_active. Set together with live, it sends the arrows, Enter, Escape, Home, R
  // and comma or period to the house map handlers.
  bool map = false;
  // Answered by is_move_tool_active. Set together with live, Control+R records
  // CycleCatalogRoomFilter and Control+F1 speaks the help that opens with the move tool's text.
  bool move_tool = false;
  // The value go_back returns. True makes Backspace taken after GoBack. False, on the live view,
  // lets the dispatcher go on to RepeatFocus.
  bool go_back_acts = false;
  bool value_changes = false;  // the focused item takes Left/Right/Page changes
  bool echo_home = false;      // the text field's echo speaks Home
  // Answered by focus_is_lot_thing. Set together with live, Delete tries RemoveDoorOrWindow, and
  // the key is taken only when door_removed is also set.
  bool lot_thing = false;
  bool product = false;  // the focused window is a catalogue product button
  // Answered by focused_lot_button_number. -1 is the default. The help test sets it to 2 to get
  // the lot button's help lines.
  int32_t lot_button = -1;
  bool lot_object = false;       // the browser has a current lot thing
  bool pie_cancels = false;      // Escape closes a pie menu
  bool door_removed = false;     // Delete removes the focused door or window
  bool change_pending = false;   // a new screen is up and not settled yet
  bool new_screen_typing = false;  // what that screen answers once settled
};

// Global because every handler lambda captures nothing. SetUp, Run and the single-key loops
// overwrite it whole before each case.
Scene g_scene;
// Each recorded handler call, in order. It is compared whole against the expected list, so an
// extra, missing or reordered call fails the case.
std::vector<std::string> g_calls;

// Appends one call's text to g_calls; every action handler below goes through it.
void Rec(const std::string& call) { g_calls.push_back(call); }
// Bools pass through here as well and become 0 or 1. For example, JumpToGroupEnd(true) records
// "JumpToGroupEnd(1)", and BuildAtCursor(false, true) records "BuildAtCursor(0,1)".
std::string N(int32_t v) { return std::to_string(v); }

// Fills the table that Handlers() returns. Queries answer from g_scene, and actions append their
// name and arguments to g_calls. TearDown puts the table back with RestoreKeyHandlers.
void RecordHandlers() {
  KeyHandlers& h = Handlers();
  h.screen_takes_typing = [] { return g_scene.typing; };
  h.screen_change_pending = [] { return g_scene.change_pending; };
  // Plays a screen change settling. Only the first call made while change_pending is set clears it
  // and copies new_screen_typing into typing. So in "a text screen just opened", R reaches the
  // game after a single RefreshModel.
  h.refresh_model = [] {
    Rec("RefreshModel");
    if (!g_scene.change_pending) return;
    g_scene.change_pending = false;
    g_scene.typing = g_scene.new_screen_typing;
  };
  h.is_live_view = [] { return g_scene.live; };
  // There is no top window and never a pie menu, so Escape reaches pie handling only through
  // cancel_pie_menu.
  h.top_window = [] { return 0u; };
  h.is_pie_menu = [](uint32_t) { return false; };
  // 0x500 is the window that echo_text_edit_key and is_product_button check for, so those two
  // answer only for the focused item.
  h.focused_item_window = [] { return 0x500u; };
  h.focused_lot_button_number = [] { return g_scene.lot_button; };
  h.focus_is_lot_thing = [] { return g_scene.lot_thing; };
  h.is_lot_search_active = [] { return g_scene.search; };
  h.search_backspace = [] { Rec("SearchBackspace"); };
  h.type_into_search = [](uint32_t c) { Rec("TypeIntoSearch(" + N(static_cast<int32_t>(c)) + ")"); };
  h.open_search_result = [](int32_t w) { Rec("OpenSearchResult(" + N(w) + ")"); };
  h.cancel_lot_search = [] { Rec("CancelLotSearch"); };
  h.search_step = [](int32_t d) { Rec("SearchStep(" + N(d) + ")"); };
  h.search_jump_to_end = [](int32_t e) { Rec("SearchJumpToEnd(" + N(e) + ")"); };
  h.end_lot_search = [] { Rec("EndLotSearch"); };
  h.start_lot_search = [] { Rec("StartLotSearch"); };
  h.echo_text_edit_backspace = [] { Rec("EchoTextEditBackspace"); };
  h.echo_text_edit_char = [](uint32_t c) { Rec("EchoTextEditChar(" + N(static_cast<int32_t>(c)) + ")"); };
  // Speaks only Home (0x24), only on the focused window, and only when echo_home is set, then
  // returns whether it spoke. The "text field: Home" case expects this call while the key itself
  // is still left to the game.
  h.echo_text_edit_key = [](uint32_t vk, bool, uint32_t window) {
    const bool spoken = g_scene.echo_home && vk == 0x24 && window == 0x500u;
    if (spoken) Rec("EchoTextEditKey");
    return spoken;
  };
  h.cheat_console_active = [] { return g_scene.cheat; };
  h.cheat_list_step = [](int32_t d) { Rec("CheatListStep(" + N(d) + ")"); };
  h.cheat_list_jump = [](int32_t e) { Rec("CheatListJump(" + N(e) + ")"); };
  h.run_cheat = [] { Rec("RunCheat"); };
  h.start_cheat_console = [] { Rec("StartCheatConsole"); };
  h.cycle_group = [](int32_t d) { Rec("CycleGroup(" + N(d) + ")"); };
  h.move_in_group = [](int32_t d) { Rec("MoveInGroup(" + N(d) + ")"); };
  h.jump_to_group_end = [](bool e) { Rec("JumpToGroupEnd(" + N(e) + ")"); };
  h.jump_to_group_by_letter = [](char c) { Rec(std::string("JumpToGroupByLetter(") + c + ")"); };
  h.repeat_focus = [] { Rec("RepeatFocus"); };
  // The result decides whether Backspace is taken. False on the live view lets the dispatcher go
  // on to RepeatFocus, which gives two calls for one key.
  h.go_back = [] {
    Rec("GoBack");
    return g_scene.go_back_acts;
  };
  h.page_lot_things = [](int32_t m, int32_t d) { Rec("PageLotThings(" + N(m) + "," + N(d) + ")"); };
  h.describe_focused_sim = [] { Rec("DescribeFocusedSim"); };
  h.activate_focused = [] { Rec("ActivateFocused"); };
  // Records the call even when nothing changes. A false result lets the key go on, so Left on a
  // plain screen records ChangeFocusedValue(-1) and then MoveInGroup(-1).
  h.change_focused_value = [](int32_t d) {
    Rec("ChangeFocusedValue(" + N(d) + ")");
    return g_scene.value_changes;
  };
  h.toggle_show_focus = [] { Rec("ToggleShowFocus"); };
  // Records only when it cancels. So Escape with nothing to close adds no call, and its character
  // reaches the game and is echoed as 27.
  h.cancel_pie_menu = [] {
    if (g_scene.pie_cancels) Rec("CancelPieMenu");
    return g_scene.pie_cancels;
  };
  // Returns false, so Escape never stops in the tutorial here.
  h.tutorial_escape = [] { return false; };
  h.read_help_tip = [] { Rec("ReadHelpTip"); };
  h.cycle_catalog_room_filter = [] { Rec("CycleCatalogRoomFilter"); };
  h.select_sim_by_number = [](int32_t i, bool s) { Rec("SelectSimByNumber(" + N(i) + "," + N(s) + ")"); };
  h.toggle_follow = [] { Rec("ToggleFollow"); };
  h.open_manual = [] { Rec("OpenManual"); };
  h.review_step_up = [] { Rec("ReviewStepUp"); };
  h.review_step_down = [] { Rec("ReviewStepDown"); };
  h.review_switch_list = [](int32_t d) { Rec("ReviewSwitchList(" + N(d) + ")"); };
  h.has_current_lot_object = [] { return g_scene.lot_object; };
  h.walk_to_current_object = [] { Rec("WalkToCurrentObject"); };
  h.describe_room = [] { Rec("DescribeRoom"); };
  h.speak_sim_status = [] { Rec("SpeakSimStatus"); };
  h.toggle_narrator_level = [] { Rec("ToggleNarratorLevel"); };
  h.toggle_social_filter = [] { Rec("ToggleSocialFilter"); };
  h.toggle_hour_announcements = [] { Rec("ToggleHourAnnouncements"); };
  h.is_placing_object = [] { return g_scene.placing; };
  h.build_cursor_active = [] { return g_scene.build; };
  h.map_active = [] { return g_scene.map; };
  h.is_move_tool_active = [] { return g_scene.move_tool; };
  // The cursor-kind queries answer false. The tool help test replaces is_pool_cursor so that one
  // tool is named.
  h.is_terrain_cursor = [] { return false; };
  h.is_pool_cursor = [] { return false; };
  h.is_wallpaper_cursor = [] { return false; };
  h.is_floor_cursor = [] { return false; };
  // True only for the focused window while product is set, which gives Enter its three calls:
  // ActivateFocused, ForgetPlacement, QueueBuildCursorStart.
  h.is_product_button = [](uint32_t window) { return g_scene.product && window == 0x500u; };
  h.forget_placement = [] { Rec("ForgetPlacement"); };
  // Returns true in every case. The window argument is ignored.
  h.queue_build_cursor_start = [](uint32_t) {
    Rec("QueueBuildCursorStart");
    return true;
  };
  h.move_held_object = [](int32_t x, int32_t y, int32_t t) { Rec("MoveHeldObject(" + N(x) + "," + N(y) + "," + N(t) + ")"); };
  h.step_placement_spot = [](int32_t d) { Rec("StepPlacementSpot(" + N(d) + ")"); };
  h.step_placement_area = [](int32_t d) { Rec("StepPlacementArea(" + N(d) + ")"); };
  h.turn_on_spot = [](int32_t d) { Rec("TurnOnSpot(" + N(d) + ")"); };
  h.place_beside_next_thing = [](int32_t d) { Rec("PlaceBesideNextThing(" + N(d) + ")"); };
  h.place_held_object = [] { Rec("PlaceHeldObject"); };
  h.repeat_placement_spot = [] { Rec("RepeatPlacementSpot"); };
  h.sell_held_object = [] { Rec("SellHeldObject"); };
  // Never cancels, so Control+Enter while placing reaches the game with nothing recorded.
  h.cancel_placement = [] { return false; };
  // The result decides whether Delete is taken on a lot thing. It is recorded either way, as the
  // "door" and "no_door" rows show.
  h.remove_door_or_window = [] {
    Rec("RemoveDoorOrWindow");
    return g_scene.door_removed;
  };
  h.move_build_cursor = [](int32_t x, int32_t y) { Rec("MoveBuildCursor(" + N(x) + "," + N(y) + ")"); };
  h.jump_to_room = [](int32_t d) { Rec("JumpToRoom(" + N(d) + ")"); };
  h.change_build_floor = [](int32_t d) { Rec("ChangeBuildFloor(" + N(d) + ")"); };
  h.choose_ready_made_room = [](int32_t d) { Rec("ChooseReadyMadeRoom(" + N(d) + ")"); };
  h.build_at_cursor = [](bool s, bool c) { Rec("BuildAtCursor(" + N(s) + "," + N(c) + ")"); };
  h.build_cursor_off = [] { Rec("BuildCursorOff"); };
  h.toggle_build_start = [] { Rec("ToggleBuildStart"); };
  h.build_cursor_to_sim = [] { Rec("BuildCursorToSim"); };
  h.build_ready_made_room = [] { Rec("BuildReadyMadeRoom"); };
  h.say_build_cursor_all = [] { Rec("SayBuildCursorAll"); };
  h.move_map_cursor = [](int32_t x, int32_t y, int32_t t) { Rec("MoveMapCursor(" + N(x) + "," + N(y) + "," + N(t) + ")"); };
  h.map_enter = [] { Rec("MapEnter"); };
  h.map_walk_here = [] { Rec("MapWalkHere"); };
  h.map_off = [] { Rec("MapOff"); };
  h.map_home = [] { Rec("MapHome"); };
  h.say_map_tile_all = [] { Rec("SayMapTileAll"); };
  h.map_change_floor = [](int32_t d) { Rec("MapChangeFloor(" + N(d) + ")"); };
  h.cycle_map_filter = [](int32_t d) { Rec("CycleMapFilter(" + N(d) + ")"); };
  h.map_follow_focus = [] { Rec("MapFollowFocus"); };
  h.toggle_map = [] { Rec("ToggleMap"); };
  h.house_report = [] { Rec("HouseReport"); };
  h.toggle_cursor_sounds = [] { Rec("ToggleCursorSounds"); };
}

// Windows message codes for key-down, key-up and character, followed by their system-key forms,
// which are what keys held with Alt arrive as.
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kChar = 0x0102;
constexpr uint32_t kSysKeyDown = 0x0104;
constexpr uint32_t kSysKeyUp = 0x0105;
constexpr uint32_t kSysChar = 0x0106;
// Passed as every message's lParam, so each message carries bit 25. The "lparam=0x02000000" that
// the Control+Alt log test looks for is this value.
constexpr intptr_t kOwnModifiers = 1 << 25;

// One message and whether the mod takes it (true) or the game sees it.
struct Step {
  // One of the message codes above.
  uint32_t message;
  // A virtual-key code for key messages, or the character for character messages.
  uint32_t key;
  // The expected answer only. Send never reads it.
  bool taken;
};
// These three helpers build the three plain message kinds; the system-key forms are written out as
// braces in the cases.
Step Down(uint32_t vk, bool taken) { return {kKeyDown, vk, taken}; }
Step Up(uint32_t vk, bool taken) { return {kKeyUp, vk, taken}; }
Step Char(uint32_t ch, bool taken) { return {kChar, ch, taken}; }
// Modifiers always reach the game.
Step Press(uint32_t vk) { return Down(vk, false); }
Step Release(uint32_t vk) { return Up(vk, false); }

// Windows virtual-key codes for Shift, Control and Alt.
constexpr uint32_t kShift = 0x10, kCtrl = 0x11, kAlt = 0x12;

// A named sequence: the scene to set, the messages in order, and the handler calls they must add
// up to.
struct Case {
  const char* name;
  Scene scene;
  std::vector<Step> steps;
  std::vector<std::string> calls;
};

// The message kind is routed first, and the key is then dispatched under that route. The result is
// whether the mod took the message.
bool Send(const Step& s) {
  const MessageRoute route = RouteMessage(s.message);
  return DispatchRoutedMessage(route, s.key, kOwnModifiers);
}

// A scene with only the live view on. Many scenes below start from it and set more fields.
Scene Live() {
  Scene s;
  s.live = true;
  return s;
}

// Every test starts from a reset keyboard, an empty call list, the recording table and no spoken
// text.
class KeyDispatch : public ::testing::Test {
 protected:
  // Resetting the keyboard before installing the table means no modifier held or character pending
  // from an earlier test can decide a key here.
  void SetUp() override {
    ResetKeyboardState();
    g_scene = Scene{};
    g_calls.clear();
    RecordHandlers();
    ClearFakeSpeech();
  }
  // Restoring here puts the real handlers back even after tests that replace open_search_result or
  // is_pool_cursor.
  void TearDown() override {
    RestoreKeyHandlers();
    ResetKeyboardState();
    ClearFakeSpeech();
  }

  // Replays one Case after clearing the keyboard, the scene and the calls, so a swallowed
  // character or a held modifier from the previous case cannot leak in. A failure names the step's
  // index, message and key.
  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    ResetKeyboardState();
    g_scene = c.scene;
    g_calls.clear();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      EXPECT_EQ(Send(s), s.taken) << "step " << i << " message 0x" << std::hex << s.message << " key 0x" << s.key;
    }
    // Checked once after all the steps, so the order of calls across steps counts as well.
    EXPECT_EQ(g_calls, c.calls);
  }
};

// Multi-message sequences in which keyboard state carries from one message to the next: held
// modifiers, characters left to swallow, and a screen change that settles on the first key.
TEST_F(KeyDispatch, SequencesReachTheirHandlersOrTheGame) {
  Scene search;
  search.search = true;
  Scene text;
  text.typing = true;
  text.echo_home = true;
  Scene build;
  build.build = true;
  Scene held_on_map = Live();
  held_on_map.placing = true;
  held_on_map.map = true;
  Scene slider;
  slider.value_changes = true;
  Scene back_acts;
  back_acts.go_back_acts = true;
  Scene map_on = Live();
  map_on.map = true;
  Scene product;
  product.product = true;
  Scene opening_text;
  opening_text.change_pending = true;
  opening_text.new_screen_typing = true;
  Scene opening_plain;
  opening_plain.change_pending = true;

  // Untaken characters are echoed: in "Control+Tab and Control+A", Char 0x01 reaches the game and
  // records EchoTextEditChar(1). In the R case, the taken R leaves one character to swallow. Char
  // 'R' is taken, the next 'r' passes and is echoed as 114, the first key-up is taken and a second
  // one is not. The AltGr cases expect Control+Alt characters such as 0x20AC to pass whichever
  // message kind brings the key.
  const Case cases[] = {
      {"modifiers alone",
       {},
       {Press(kShift), Release(kShift), Press(kCtrl), Release(kCtrl), Press(kAlt), Release(kAlt)},
       {}},
      {"Control+Tab and Control+A reach the game",
       {},
       {Press(kCtrl), Down(0x09, false), Up(0x09, false), Down('A', false), Char(0x01, false), Release(kCtrl)},
       {"EchoTextEditChar(1)"}},
      {"Control+E and Control+Down are taken; E's control character is swallowed",
       {},
       {Press(kCtrl), Down('E', true), Char(0x05, true), Up('E', true), Down(0x28, true), Up(0x28, true),
        Release(kCtrl)},
       {"SpeakSimStatus", "ReviewStepDown"}},
      {"Control+S reaches the game, Control+Shift+S toggles the sounds",
       {},
       {Press(kCtrl), Down('S', false), Char(0x13, false), Press(kShift), Down('S', true), Char(0x13, true),
        Up('S', true)},
       {"EchoTextEditChar(19)", "ToggleCursorSounds"}},
      {"Alt+Down with nothing held goes on; Alt+D jumps by letter",
       {},
       {Press(kAlt), {kSysKeyDown, 0x28, false}, {kSysKeyDown, 'D', true}, {kSysChar, 'd', true},
        {kSysKeyUp, 'D', false}, {kSysChar, 'd', false}},
       {"EndLotSearch", "JumpToGroupByLetter(d)"}},
      {"R swallows one R; the next r reaches the game; a second key-up goes on",
       {},
       {Down('R', true), Char('R', true), Char('r', false), Up('R', true), Up('R', false)},
       {"RepeatFocus", "EchoTextEditChar(114)"}},
      {"an untaken Control+Enter reaches the game whole; Control+Space is the game's",
       {},
       {Press(kCtrl), Down(0x0D, false), Char(0x0A, false), Down(0x20, false), Char(0x20, false)},
       {"EchoTextEditChar(10)", "EchoTextEditChar(32)"}},
      {"Backspace in the lot search", search, {Down(0x08, true), Char(0x08, true), Up(0x08, true)}, {"SearchBackspace"}},
      {"Backspace in a text field is echoed and deletes in the game",
       text,
       {Down(0x08, false), Char(0x08, false), Up(0x08, false)},
       {"EchoTextEditBackspace", "EchoTextEditChar(8)"}},
      {"Control+Backspace is the game's", Live(), {Press(kCtrl), Down(0x08, false)}, {}},
      {"Backspace going back", back_acts, {Down(0x08, true), Up(0x08, true)}, {"GoBack"}},
      {"Backspace on the live view repeats", Live(), {Down(0x08, true)}, {"GoBack", "RepeatFocus"}},
      {"lot search: Tab ends it and moves on",
       search,
       {Down(0x09, true), Char(0x09, true)},
       {"EndLotSearch", "CycleGroup(1)"}},
      {"lot search: F5 ends it and reaches the game", search, {Down(0x74, false)}, {"EndLotSearch"}},
      {"lot search: a letter is taken and typed", search, {Down('K', true), Char('k', true)}, {"TypeIntoSearch(107)"}},
      {"lot search: Control+L describes the room",
       search,
       {Press(kCtrl), Down('L', true), Char(0x0C, true)},
       {"DescribeRoom"}},
      {"text field: Home is echoed, not taken", text, {Down(0x24, false)}, {"EchoTextEditKey"}},
      {"text field: Tab moves between groups", text, {Down(0x09, true)}, {"CycleGroup(1)"}},
      {"text field: R and Space reach the game",
       text,
       {Down('R', false), Char('r', false), Down(0x20, false)},
       {"EchoTextEditChar(114)"}},
      {"build cursor: Control+Up reads the review, Control+Left switches it",
       build,
       {Press(kCtrl), Down(0x26, true), Down(0x25, true)},
       {"ReviewStepUp", "ReviewSwitchList(-1)"}},
      {"build cursor: Shift+Left moves five, comma with Shift swallows <",
       build,
       {Press(kShift), Down(0x25, true), Down(0xBC, true), Char('<', true)},
       {"MoveBuildCursor(-5,0)", "ChooseReadyMadeRoom(-1)"}},
      {"held object over the map: arrows move the object, Alt+arrows through walls",
       held_on_map,
       {Down(0x25, true), Press(kAlt), {kSysKeyDown, 0x25, true}},
       {"MoveHeldObject(-1,0,0)", "MoveHeldObject(-1,0,1)"}},
      {"Page Up on a slider raises it", slider, {Down(0x21, true)}, {"ChangeFocusedValue(1)"}},
      {"Page Up on the live view with nothing to change",
       Live(),
       {Down(0x21, true)},
       {"ChangeFocusedValue(1)", "PageLotThings(0,-1)", "MapFollowFocus"}},
      {"Page Down off the live view is the game's", {}, {Down(0x22, false)}, {"ChangeFocusedValue(-1)"}},
      {"Escape with nothing to cancel", {}, {Down(0x1B, false), Char(0x1B, false)}, {"EchoTextEditChar(27)"}},
      {"Control+Shift+M and Control+Shift+T reach the game",
       {},
       {Press(kCtrl), Press(kShift), Down('M', false), Down('T', false)},
       {}},
      {"Control+Shift+3 opens a Sim's card; its digit is swallowed",
       {},
       {Press(kCtrl), Press(kShift), Down('3', true), Char('3', true)},
       {"SelectSimByNumber(2,1)"}},
      {"lot search: Enter opens, Escape cancels, Home jumps, Control+Enter walks there",
       search,
       {Down(0x0D, true), Char(0x0D, true), Down(0x1B, true), Down(0x24, true), Press(kCtrl), Down(0x0D, true),
        Char(0x0A, true)},
       {"OpenSearchResult(0)", "CancelLotSearch", "SearchJumpToEnd(0)", "OpenSearchResult(1)"}},
      {"placement: Control+Shift+Page Down, Shift+Tab, Shift+period",
       held_on_map,
       {Press(kCtrl), Press(kShift), Down(0x22, true), Release(kCtrl), Down(0x09, true), Char(0x09, true),
        Down(0xBE, true), Char('>', true)},
       {"PlaceBesideNextThing(1)", "StepPlacementSpot(-1)", "TurnOnSpot(1)"}},
      {"build cursor: Control+Enter removes and swallows its line feed",
       build,
       {Press(kCtrl), Down(0x0D, true), Char(0x0A, true)},
       {"BuildAtCursor(0,1)"}},
      {"house map: Shift+R reaches the game", map_on, {Press(kShift), Down('R', false)}, {}},
      {"Enter on a catalogue product also starts the build cursor's wait",
       product,
       {Down(0x0D, true)},
       {"ActivateFocused", "ForgetPlacement", "QueueBuildCursorStart"}},
      {"Control+Shift+F1 opens the manual", {}, {Press(kCtrl), Press(kShift), Down(0x70, true)}, {"OpenManual"}},
      // AltGr is Control+Alt: what it types must reach a text field, whichever way
      // the key comes.
      {"Control+Alt+Q passes with its @",
       text,
       {Press(kCtrl), Press(kAlt), Down('Q', false), Char('@', false), Up('Q', false), {kSysKeyDown, 'Q', false},
        {kSysChar, '@', false}},
       {"EchoTextEditChar(64)"}},
      {"Control+Alt+E passes with its euro sign, not as Control+E",
       text,
       {Press(kCtrl), Press(kAlt), Down('E', false), Char(0x20AC, false), Up('E', false), {kSysKeyDown, 'E', false},
        {kSysChar, 0x20AC, false}},
       {"EchoTextEditChar(8364)"}},
      {"Control+Alt+L passes with its l stroke, not as Control+L or Alt+L",
       {},
       {Press(kCtrl), Press(kAlt), Down('L', false), Char(0x142, false), Up('L', false), {kSysKeyDown, 'L', false},
        {kSysChar, 0x142, false}},
       {"EchoTextEditChar(322)"}},
      // Alt pressed first comes as a system key; Control after it as a plain one.
      {"Alt then Control, Q: the @ reaches the game; Alt released, R is the mod's again",
       {},
       {{kSysKeyDown, kAlt, false}, Press(kCtrl), Down('Q', false), Char('@', false), Up('Q', false),
        Release(kCtrl), {kSysKeyUp, kAlt, false}, Down('R', true)},
       {"EchoTextEditChar(64)", "RepeatFocus"}},
      {"Alt then Control, E: the euro sign reaches the field, no Sim status",
       text,
       {{kSysKeyDown, kAlt, false}, Press(kCtrl), Down('E', false), Char(0x20AC, false), Up('E', false)},
       {"EchoTextEditChar(8364)"}},
      {"Alt then Control, L: the l stroke reaches the game, no room description",
       {},
       {{kSysKeyDown, kAlt, false}, Press(kCtrl), Down('L', false), Char(0x142, false), Up('L', false)},
       {"EchoTextEditChar(322)"}},
      {"Control+E's character is swallowed before E's key-up, Control released or not",
       {},
       {Press(kCtrl), Down('E', true), Release(kCtrl), Char(0x05, true), Up('E', true)},
       {"SpeakSimStatus"}},
      {"R's r right after R's key-up is still R's; after another message it passes",
       {},
       {Down('R', true), Up('R', true), Char('r', true), Down('R', true), Up('R', true), Release(kShift),
        Char('r', false)},
       {"RepeatFocus", "RepeatFocus", "EchoTextEditChar(114)"}},
      {"Control+Shift+3 has no character: after its key-up a 3 typed with Alt and the keypad passes",
       {},
       {Press(kCtrl), Press(kShift), Down('3', true), Up('3', true), Release(kShift), Release(kCtrl), Press(kAlt),
        {kSysKeyDown, 0x65, false}, {kSysKeyDown, 0x61, false}, Release(kAlt), Char('3', false)},
       {"SelectSimByNumber(2,1)", "EchoTextEditChar(51)"}},
      {"another key pressed before 3 is let go: a 3 typed now (an on-screen keyboard's) is not Control+Shift+3's",
       {},
       {Press(kCtrl), Press(kShift), Down('3', true), Press(kAlt), Char('3', false), Up('3', true)},
       {"SelectSimByNumber(2,1)", "EchoTextEditChar(51)"}},
      {"3 still held, Alt and the keypad type a 3: it is theirs, not Control+Shift+3's",
       {},
       {Press(kCtrl), Press(kShift), Down('3', true), Release(kShift), Release(kCtrl), {kSysKeyDown, kAlt, false},
        {kSysKeyDown, 0x63, false}, {kSysKeyUp, kAlt, false}, Char('3', false), Up('3', true)},
       {"SelectSimByNumber(2,1)", "EchoTextEditChar(51)"}},
      {"a text screen just opened: r and Space are typed into it",
       opening_text,
       {Down('R', false), Char('r', false), Up('R', false), Down(0x20, false), Char(' ', false)},
       {"RefreshModel", "EchoTextEditChar(114)", "EchoTextEditChar(32)"}},
      {"another screen just opened: R repeats on it", opening_plain, {Down('R', true), Char('r', true)},
       {"RefreshModel", "RepeatFocus"}},
      {"arrows and Control keys leave a screen change to their handlers",
       opening_text,
       {Down(0x28, true), Press(kCtrl), Down('E', true)},
       {"MoveInGroup(1)", "SpeakSimStatus"}},
  };
  // Each case runs under its own trace name, so a failing step points to its case.
  for (const Case& c : cases) Run(c);
}

// What the game's own message loop delivers inside a call that a key's action makes
// (a pie menu opens modally), once.
std::vector<Step> g_game_loop;
// What each message sent from inside the action answered. It is compared with the loop steps' own
// taken flags.
std::vector<bool> g_game_loop_taken;
// The list is swapped out before sending, so it is delivered once. A Send inside it that reaches
// open_search_result again finds the list empty.
void RunGameLoop() {
  std::vector<Step> steps;
  steps.swap(g_game_loop);
  for (const Step& step : steps) g_game_loop_taken.push_back(Send(step));
}

// Enter in the lot search opens a result, and that action runs messages as the game's own loop
// would. The character Enter leaves must be swallowed exactly once, whether it arrives inside the
// action or after it.
TEST_F(KeyDispatch, KeysInsideTheGamesLoopUnderAnActionKeepTheirCharacters) {
  struct LoopCase {
    const char* name;
    std::vector<Step> loop;   // inside Enter's action
    std::vector<Step> after;  // once the action returned
  } cases[] = {
      {"Enter's own character comes inside: swallowed there, nothing left for after",
       {Char(0x0D, true)},
       {Up(0x0D, true), Char(0x0D, false)}},
      {"Down and Enter pressed in the menu: the inner Enter's character, coming after, is swallowed once",
       {Char(0x0D, true), Down(0x28, true), Up(0x28, true), Down(0x0D, true)},
       {Char(0x0D, true), Up(0x0D, true), Char(0x0D, false)}},
      {"no character inside: Enter's comes after and is swallowed once", {}, {Char(0x0D, true), Char(0x0D, false)}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetKeyboardState();
    g_scene = Scene{};
    // The search is on, so Enter reaches open_search_result.
    g_scene.search = true;
    // Opening a result ends the search, as the lot search does.
    Handlers().open_search_result = [](int32_t) {
      g_scene.search = false;
      RunGameLoop();
    };
    g_game_loop = c.loop;
    g_game_loop_taken.clear();
    // Taken, and the replaced handler has already run the loop before Send returns.
    EXPECT_TRUE(Send(Down(0x0D, true)));
    std::vector<bool> expected;
    for (const Step& step : c.loop) expected.push_back(step.taken);
    EXPECT_EQ(g_game_loop_taken, expected);
    // Each case ends with an untaken Char 0x0D, so a second swallow of Enter's character shows up
    // as a failure.
    for (const Step& step : c.after) EXPECT_EQ(Send(step), step.taken) << std::hex << step.message << " " << step.key;
  }
}

// One key press in a mode: the handler it reaches (with its arguments), whether the
// game is kept from it, and the character left to swallow.
struct Binding {
  // Only a name for the trace.
  const char* mode;
  Scene scene;
  // The key sent as a plain key-down.
  uint32_t vk;
  // Shift is pressed as a message before the key when set.
  bool shift;
  // Control is pressed as a message before the key when set, and before Shift.
  bool ctrl;
  std::vector<std::string> calls;
  bool taken;
  // Keyboard().last_key right after the key-down, that is, the character left to swallow, or 0 for
  // none. For example, Control+Enter leaves 0x0A, Control+L leaves 'l', Shift+period leaves '>'
  // and Shift+comma leaves '<'.
  int32_t character;
};

// One key-down per row, with Control, Shift, both or neither held, checked for the calls, the
// taken answer and the character left behind.
TEST_F(KeyDispatch, EveryBindingByModeKeyAndModifiers) {
  constexpr uint32_t kTab = 0x09, kEnter = 0x0D, kEscape = 0x1B, kSpace = 0x20, kPageUp = 0x21, kPageDown = 0x22,
                     kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
                     kInsert = 0x2D, kDelete = 0x2E, kF1 = 0x70, kF5 = 0x74, kComma = 0xBC, kPeriod = 0xBE;
  // S and C are both true and _ is false, so a row reads shift then ctrl: "S, C" is Control+Shift
  // and "_, C" is Control alone.
  constexpr bool S = true, C = true, _ = false;
  Scene none;
  Scene live = Live();
  Scene text;
  text.typing = true;
  Scene search;
  search.search = true;
  Scene cheat;
  cheat.cheat = true;
  Scene live_cheat = Live();
  live_cheat.cheat = true;
  Scene slider;
  slider.value_changes = true;
  Scene placing = Live();
  placing.placing = true;
  Scene build;
  build.build = true;
  Scene map = Live();
  map.map = true;
  Scene move_tool = Live();
  move_tool.move_tool = true;
  Scene thing = Live();
  thing.lot_object = true;
  Scene product;
  product.product = true;
  Scene pie;
  pie.pie_cancels = true;
  Scene door = Live();
  door.lot_thing = true;
  door.door_removed = true;
  Scene no_door = Live();
  no_door.lot_thing = true;

  // Grouped by mode. Some rows show a key falling through modes. On a plain screen, Page Up
  // records ChangeFocusedValue(1) but still reaches the game, because nothing changed and the live
  // view is off. On the live view, the same key goes on to PageLotThings(0,-1) and MapFollowFocus
  // and is taken.
  const Binding rows[] = {
      // the lot search
      {"search", search, kEnter, _, _, {"OpenSearchResult(0)"}, true, 0x0D},
      {"search", search, kEnter, _, C, {"OpenSearchResult(1)"}, true, 0x0A},
      {"search", search, kEscape, _, _, {"CancelLotSearch"}, true, 0x1B},
      {"search", search, kUp, _, _, {"SearchStep(-1)"}, true, 0},
      {"search", search, kLeft, _, _, {"SearchStep(-1)"}, true, 0},
      {"search", search, kPageUp, _, _, {"SearchStep(-1)"}, true, 0},
      {"search", search, kDown, _, _, {"SearchStep(1)"}, true, 0},
      {"search", search, kRight, _, _, {"SearchStep(1)"}, true, 0},
      {"search", search, kPageDown, _, _, {"SearchStep(1)"}, true, 0},
      {"search", search, kHome, _, _, {"SearchJumpToEnd(0)"}, true, 0},
      {"search", search, kEnd, _, _, {"SearchJumpToEnd(1)"}, true, 0},
      {"search", search, kTab, S, _, {"EndLotSearch", "CycleGroup(-1)"}, true, 0x09},
      {"search", search, kDelete, _, _, {"EndLotSearch"}, false, 0},
      {"search", search, kF5, _, _, {"EndLotSearch"}, false, 0},
      {"search", search, 'K', S, _, {}, true, 0},
      {"search", search, 'R', _, _, {}, true, 0},
      {"search", search, kUp, _, C, {"ReviewStepUp"}, true, 0},
      {"search", search, 'L', _, C, {"DescribeRoom"}, true, 'l'},
      // an object held for placing
      {"placing", placing, kPageDown, S, C, {"PlaceBesideNextThing(1)"}, true, 0},
      {"placing", placing, kPageUp, S, C, {"PlaceBesideNextThing(-1)"}, true, 0},
      {"placing", placing, kPageDown, _, C, {"StepPlacementArea(1)"}, true, 0},
      {"placing", placing, kPageUp, _, C, {"StepPlacementArea(-1)"}, true, 0},
      {"placing", placing, kPageDown, S, _, {"TurnOnSpot(1)"}, true, 0},
      {"placing", placing, kPageUp, S, _, {"TurnOnSpot(-1)"}, true, 0},
      {"placing", placing, kPageDown, _, _, {"StepPlacementSpot(1)"}, true, 0},
      {"placing", placing, kPageUp, _, _, {"StepPlacementSpot(-1)"}, true, 0},
      {"placing", placing, kTab, _, _, {"StepPlacementSpot(1)"}, true, 0x09},
      {"placing", placing, kTab, S, _, {"StepPlacementSpot(-1)"}, true, 0x09},
      {"placing", placing, kEnter, _, _, {"PlaceHeldObject"}, true, 0x0D},
      {"placing", placing, kLeft, _, _, {"MoveHeldObject(-1,0,0)"}, true, 0},
      {"placing", placing, kRight, S, _, {"MoveHeldObject(5,0,0)"}, true, 0},
      {"placing", placing, kUp, _, _, {"MoveHeldObject(0,-1,0)"}, true, 0},
      {"placing", placing, kDown, S, _, {"MoveHeldObject(0,5,0)"}, true, 0},
      {"placing", placing, 'R', _, _, {"RepeatPlacementSpot"}, true, 'r'},
      {"placing", placing, kComma, _, _, {"TurnOnSpot(-1)"}, true, ','},
      {"placing", placing, kPeriod, S, _, {"TurnOnSpot(1)"}, true, '>'},
      {"placing", placing, kDelete, _, _, {"SellHeldObject"}, true, 0},
      {"placing", placing, kEnter, _, C, {}, false, 0},
      {"placing", placing, kLeft, _, C, {"ReviewSwitchList(-1)"}, true, 0},
      // the build cursor
      {"build", build, kTab, _, _, {"JumpToRoom(1)"}, true, 0x09},
      {"build", build, kTab, S, _, {"JumpToRoom(-1)"}, true, 0x09},
      {"build", build, kEnter, _, _, {"BuildAtCursor(0,0)"}, true, 0x0D},
      {"build", build, kEnter, S, _, {"BuildAtCursor(1,0)"}, true, 0x0D},
      {"build", build, kEnter, _, C, {"BuildAtCursor(0,1)"}, true, 0x0A},
      {"build", build, kEnter, S, C, {"BuildAtCursor(1,1)"}, true, 0x0A},
      {"build", build, kDelete, _, _, {"BuildAtCursor(0,1)"}, true, 0},
      {"build", build, kEscape, _, _, {"BuildCursorOff"}, true, 0x1B},
      {"build", build, kSpace, _, _, {"ToggleBuildStart"}, true, 0x20},
      {"build", build, kPageUp, _, _, {"ChangeBuildFloor(1)"}, true, 0},
      {"build", build, kPageDown, S, _, {"ChangeBuildFloor(-1)"}, true, 0},
      {"build", build, kPageUp, _, C, {"JumpToRoom(-1)"}, true, 0},
      {"build", build, kPageDown, _, C, {"JumpToRoom(1)"}, true, 0},
      {"build", build, kHome, _, _, {"BuildCursorToSim"}, true, 0},
      {"build", build, kLeft, S, _, {"MoveBuildCursor(-5,0)"}, true, 0},
      {"build", build, kRight, _, _, {"MoveBuildCursor(1,0)"}, true, 0},
      {"build", build, kUp, _, _, {"MoveBuildCursor(0,-1)"}, true, 0},
      {"build", build, kDown, _, _, {"MoveBuildCursor(0,1)"}, true, 0},
      {"build", build, kInsert, _, _, {"BuildReadyMadeRoom"}, true, 0},
      {"build", build, 'R', _, _, {"SayBuildCursorAll"}, true, 'r'},
      {"build", build, 'R', S, _, {"SayBuildCursorAll"}, true, 'r'},
      {"build", build, 'R', _, C, {"RepeatFocus"}, true, 'r'},
      {"build", build, kF1, _, C, {}, true, 0},
      {"build", build, kComma, _, _, {"ChooseReadyMadeRoom(-1)"}, true, ','},
      {"build", build, kPeriod, _, _, {"ChooseReadyMadeRoom(1)"}, true, '.'},
      {"build", build, kUp, _, C, {"ReviewStepUp"}, true, 0},
      // the house map
      {"map", map, kEnter, _, _, {"MapEnter"}, true, 0x0D},
      {"map", map, kEnter, _, C, {"MapWalkHere"}, true, 0x0A},
      {"map", map, kEscape, _, _, {"MapOff"}, true, 0x1B},
      {"map", map, kPageUp, S, C, {"MapChangeFloor(1)"}, true, 0},
      {"map", map, kPageDown, S, C, {"MapChangeFloor(-1)"}, true, 0},
      {"map", map, kPageUp, S, _, {"PageLotThings(1,-1)", "MapFollowFocus"}, true, 0},
      {"map", map, kHome, _, _, {"MapHome"}, true, 0},
      {"map", map, kLeft, _, _, {"MoveMapCursor(-1,0,0)"}, true, 0},
      {"map", map, kRight, S, _, {"MoveMapCursor(5,0,0)"}, true, 0},
      {"map", map, kUp, S, _, {"MoveMapCursor(0,-5,0)"}, true, 0},
      {"map", map, kDown, _, _, {"MoveMapCursor(0,1,0)"}, true, 0},
      {"map", map, 'R', _, _, {"SayMapTileAll"}, true, 'r'},
      {"map", map, 'R', S, _, {}, false, 0},
      {"map", map, kComma, _, _, {"CycleMapFilter(-1)"}, true, ','},
      {"map", map, kComma, S, _, {"CycleMapFilter(-1)"}, true, '<'},
      {"map", map, kPeriod, _, _, {"CycleMapFilter(1)"}, true, '.'},
      {"map", map, kF1, _, C, {}, true, 0},
      // a text field: only the general table, letters and Space to the game
      {"text", text, kTab, _, _, {"CycleGroup(1)"}, true, 0x09},
      {"text", text, 'R', _, _, {}, false, 0},
      {"text", text, kSpace, _, _, {}, false, 0},
      {"text", text, kComma, _, _, {}, false, 0},
      // the general table
      {"screen", none, kTab, _, _, {"CycleGroup(1)"}, true, 0x09},
      {"screen", none, kTab, S, _, {"CycleGroup(-1)"}, true, 0x09},
      {"screen", none, kUp, _, C, {"ReviewStepUp"}, true, 0},
      {"screen", none, kDown, _, C, {"ReviewStepDown"}, true, 0},
      {"screen", none, kUp, _, _, {"MoveInGroup(-1)"}, true, 0},
      {"screen", none, kDown, _, _, {"MoveInGroup(1)"}, true, 0},
      {"cheat", cheat, kUp, _, _, {"CheatListStep(-1)"}, true, 0},
      {"cheat", cheat, kDown, _, _, {"CheatListStep(1)"}, true, 0},
      {"screen", none, kLeft, _, C, {"ReviewSwitchList(-1)"}, true, 0},
      {"screen", none, kRight, _, C, {"ReviewSwitchList(1)"}, true, 0},
      {"screen", none, kLeft, _, _, {"ChangeFocusedValue(-1)", "MoveInGroup(-1)"}, true, 0},
      {"slider", slider, kRight, _, _, {"ChangeFocusedValue(1)"}, true, 0},
      {"cheat", cheat, kHome, _, _, {"CheatListJump(0)"}, true, 0},
      {"cheat", cheat, kEnd, _, _, {"CheatListJump(1)"}, true, 0},
      {"screen", none, kHome, _, _, {"JumpToGroupEnd(0)"}, true, 0},
      {"screen", none, kEnd, _, _, {"JumpToGroupEnd(1)"}, true, 0},
      {"slider", slider, kPageUp, _, _, {"ChangeFocusedValue(1)"}, true, 0},
      {"slider", slider, kPageDown, _, _, {"ChangeFocusedValue(-1)"}, true, 0},
      {"live", live, kPageUp, _, _, {"ChangeFocusedValue(1)", "PageLotThings(0,-1)", "MapFollowFocus"}, true, 0},
      {"live", live, kPageDown, S, _, {"PageLotThings(1,1)", "MapFollowFocus"}, true, 0},
      {"live", live, kPageDown, _, C, {"PageLotThings(2,1)", "MapFollowFocus"}, true, 0},
      {"screen", none, kPageUp, _, _, {"ChangeFocusedValue(1)"}, false, 0},
      {"screen", none, kPageDown, _, C, {}, false, 0},
      {"cheat", cheat, kEnter, _, _, {"RunCheat"}, true, 0x0D},
      {"cheat", cheat, kEnter, _, C, {"RunCheat"}, true, 0x0A},
      {"live", thing, kEnter, _, C, {"WalkToCurrentObject"}, true, 0x0A},
      {"live", live, kEnter, _, C, {}, false, 0},
      {"screen", none, kEnter, _, _, {"ActivateFocused"}, true, 0x0D},
      {"product", product, kEnter, _, _, {"ActivateFocused", "ForgetPlacement", "QueueBuildCursorStart"}, true, 0x0D},
      {"screen", none, kSpace, _, _, {"ActivateFocused"}, true, 0x20},
      {"live", live, kSpace, _, _, {}, false, 0},
      {"live", live_cheat, kSpace, _, _, {"ActivateFocused"}, true, 0x20},
      {"pie", pie, kEscape, _, _, {"CancelPieMenu"}, true, 0x1B},
      {"screen", none, kEscape, _, _, {}, false, 0},
      {"live", door, kDelete, _, _, {"RemoveDoorOrWindow"}, true, 0},
      {"live", no_door, kDelete, _, _, {"RemoveDoorOrWindow"}, false, 0},
      {"screen", none, kDelete, _, _, {}, false, 0},
      {"screen", none, 'R', S, _, {}, false, 0},
      {"live", move_tool, 'R', _, C, {"CycleCatalogRoomFilter"}, true, 'r'},
      {"screen", none, 'R', _, _, {"RepeatFocus"}, true, 'r'},
      {"screen", none, 'R', _, C, {"RepeatFocus"}, true, 'r'},
      {"screen", none, '1', _, C, {"SelectSimByNumber(0,0)"}, true, '1'},
      {"screen", none, '9', S, C, {"SelectSimByNumber(8,1)"}, true, '9'},
      {"screen", none, '3', _, _, {}, false, 0},
      {"screen", none, 'C', S, C, {"StartCheatConsole"}, true, 'c'},
      {"screen", none, 'C', _, C, {}, false, 0},
      {"screen", none, 'E', _, C, {"SpeakSimStatus"}, true, 'e'},
      {"screen", none, 'E', S, C, {"DescribeFocusedSim"}, true, 'e'},
      {"screen", none, 'F', _, C, {"StartLotSearch"}, true, 'f'},
      {"screen", none, 'F', S, C, {"ToggleFollow"}, true, 'f'},
      {"screen", none, 'H', _, C, {"ReadHelpTip"}, true, 'h'},
      {"screen", none, 'H', S, C, {}, false, 0},
      {"screen", none, 'L', _, C, {"DescribeRoom"}, true, 'l'},
      {"screen", none, 'L', S, C, {"HouseReport"}, true, 'l'},
      {"screen", none, 'M', _, C, {"ToggleMap"}, true, 'm'},
      {"screen", none, 'M', S, C, {}, false, 0},
      {"screen", none, 'N', _, C, {"ToggleNarratorLevel"}, true, 'n'},
      {"screen", none, 'N', S, C, {"ToggleSocialFilter"}, true, 'n'},
      {"screen", none, 'S', S, C, {"ToggleCursorSounds"}, true, 's'},
      {"screen", none, 'S', _, C, {}, false, 0},
      {"screen", none, 'T', _, C, {"ToggleHourAnnouncements"}, true, 't'},
      {"screen", none, 'T', S, C, {}, false, 0},
      {"screen", none, 'V', S, C, {"ToggleShowFocus"}, true, 'v'},
      {"screen", none, 'V', _, C, {}, false, 0},
      {"screen", none, kF1, _, C, {}, true, 0},
      {"screen", none, kF1, S, C, {"OpenManual"}, true, 0},
      {"screen", none, 'Q', _, _, {}, false, 0},
      {"screen", none, 'Q', _, C, {}, false, 0},
  };
  for (const Binding& b : rows) {
    SCOPED_TRACE(::testing::Message() << b.mode << (b.ctrl ? " Control+" : " ") << (b.shift ? "Shift+" : "") << "0x"
                                      << std::hex << b.vk);
    // Each row starts from a fresh keyboard, so the only held modifiers are the ones sent below.
    ResetKeyboardState();
    g_scene = b.scene;
    g_calls.clear();
    // The dispatcher learns held modifiers from the messages it sees, so Control and Shift are
    // sent as key-downs before the key itself.
    if (b.ctrl) Send(Press(kCtrl));
    if (b.shift) Send(Press(kShift));
    // Step.taken is filled with the expected answer only so the Step is complete. Send ignores it.
    EXPECT_EQ(Send(Down(b.vk, b.taken)), b.taken);
    EXPECT_EQ(g_calls, b.calls);
    // Compares the character left to swallow with the row's character.
    EXPECT_EQ(Keyboard().last_key, b.character);
  }
}

// An untaken Escape clears the character that a taken R left to swallow.
TEST_F(KeyDispatch, EscapeLeavesNoCharacterToSwallow) {
  // A taken R leaves its r to swallow; an untaken Escape forgets it.
  ASSERT_TRUE(Send(Down('R', true)));
  // A taken R leaves 'r' as the character to swallow.
  EXPECT_EQ(Keyboard().last_key, 'r');
  EXPECT_FALSE(Send(Down(0x1B, false)));
  // After the untaken Escape no character is left to swallow, so a later 'r' would not be
  // swallowed for R.
  EXPECT_EQ(Keyboard().last_key, 0);
}

// Alt held counts whether it arrives as a system key or a plain key, and a focus loss clears it.
TEST_F(KeyDispatch, AModifierIsReleasedBySysKeyUpOrForgottenWithTheFocus) {
  // Alt tapped alone: a system key-down and a system key-up, both the game's.
  ASSERT_FALSE(Send({kSysKeyDown, kAlt, false}));
  // A system key-down of Alt counts as holding Alt, even though the game gets the message.
  EXPECT_TRUE(IsModifierDown(kAlt));
  EXPECT_FALSE(Send({kSysKeyUp, kAlt, false}));
  // The system key-up releases Alt in the same way a plain key-up would.
  EXPECT_FALSE(IsModifierDown(kAlt));
  // A plain key-down of Alt also marks it held.
  ASSERT_FALSE(Send(Press(kAlt)));
  EXPECT_TRUE(IsModifierDown(kAlt));
  // Losing the focus forgets it.
  EXPECT_FALSE(DispatchRoutedMessage(RouteMessage(0x0008), 0, 0));
  // Read straight from the modifier table rather than through IsModifierDown.
  EXPECT_FALSE(Keyboard().modifiers[kAlt]);
}

// With Control and Alt both held, an unbound key is left to the game, and the log gives Ctrl as
// the reason.
TEST_F(KeyDispatch, ControlWithAltIsLoggedAsControl) {
  CapturedHost host(true);
  Send(Press(kCtrl));
  Send(Press(kAlt));
  // X has no binding with these modifiers, so the game gets it.
  EXPECT_FALSE(Send(Down('X', false)));
  // The reason names only Ctrl, although Alt is held too.
  EXPECT_TRUE(LogCapture::Has("key 0x58 left to the game: Ctrl held")) << ::testing::PrintToString(LogCapture::Snapshot());
  // The logged lparam is kOwnModifiers, the value Send passes with every message.
  EXPECT_TRUE(LogCapture::Contains("key down vk=0x58 lparam=0x02000000"));
}

// Joins the ModText of each id with single spaces and no leading space. For example, Joined({1,
// 642}) is ModText(1), a space, then ModText(642).
std::string Joined(std::initializer_list<int> ids) {
  std::string line;
  for (int id : ids) line += (line.empty() ? "" : " ") + std::string(ModText(id));
  return line;
}

// Control+F1 on the live view with the move tool on is taken and speaks two lines: the move tool's
// help, then the general keys.
TEST_F(KeyDispatch, ContextHelpOnTheLiveViewWithTheMoveTool) {
  g_scene = Live();
  g_scene.move_tool = true;
  Send(Press(kCtrl));
  ASSERT_TRUE(Send(Down(0x70, true)));
  const std::vector<std::string> expected = {
      Joined({4, 630, 90, 91, 547, 788}),
      Joined({268, 269, 824, 791}),
  };
  EXPECT_EQ(FakeSpokenTexts(), expected);
}

// SpeakContextHelp is called directly, with no key message. The placing scene also has search set,
// so its case shows that placing is chosen before the lot search.
TEST_F(KeyDispatch, ContextHelpPicksTheFirstModeThatHolds) {
  struct HelpCase {
    const char* what;
    Scene scene;
    std::string first;
    std::string second;
    std::vector<const char*> named;      // keys the help must name there
    std::vector<const char*> not_named;  // keys that do nothing there
  };
  Scene placing = Live();
  placing.placing = true;
  placing.search = true;
  Scene search = Live();
  search.search = true;
  Scene lot_button;
  // Any value other than -1 counts as a focused lot button.
  lot_button.lot_button = 2;
  // The second line every mode speaks except placing. Placing's second line drops the first id.
  const std::string general = Joined({268, 269, 824, 791});
  const HelpCase cases[] = {
      {"holding an object", placing,
       Joined({kMsgHelpPlacing, kMsgHelpArrowsMoveOne, kMsgWallsFencesWindows, kMsgControlShiftPage,
               kMsgControlShiftTurnsCursor}),
       Joined({269, 824, 791}), {"Delete sells"}, {"Alt and a letter"}},
      {"the lot search", search, ModText(kMsgFindThingLot), general, {"Backspace", "Control+Enter"}, {}},
      {"the live view", Live(), Joined({2, 821, 90, 641, 547, 788}), general, {"Backspace goes back"}, {}},
      {"a lot button", lot_button, Joined({1, 642}), general, {}, {"Backspace", "the lot's things"}},
      {"a plain screen", Scene{}, ModText(kMsgHelpScreens), general, {}, {"Backspace", "the lot's things"}},
  };
  // Speech is cleared per case, so exactly two spoken texts are expected.
  for (const HelpCase& c : cases) {
    g_scene = c.scene;
    ClearFakeSpeech();
    SpeakContextHelp();
    ASSERT_EQ(FakeSpokenTexts().size(), 2u) << c.what;
    EXPECT_EQ(FakeSpokenTexts()[0], c.first) << c.what;
    EXPECT_EQ(FakeSpokenTexts()[1], c.second) << c.what;
    // The named and not_named keys are searched in both lines joined by a space.
    const std::string both = FakeSpokenTexts()[0] + " " + FakeSpokenTexts()[1];
    for (const char* key : c.named) EXPECT_NE(both.find(key), std::string::npos) << c.what << ": " << key;
    for (const char* key : c.not_named) EXPECT_EQ(both.find(key), std::string::npos) << c.what << ": " << key;
  }
}

// Calls the mode handlers directly with (key, shift, control), with no scene set, so nothing else
// decides the answer.
TEST_F(KeyDispatch, ToolHelpNamesTheToolFirst) {
  // Only the pool cursor answers true, so the help opens with that tool's text.
  Handlers().is_pool_cursor = [] { return true; };
  // Control+F1 on the build cursor is taken and speaks one line.
  EXPECT_TRUE(BuildCursorKeys(0x70, false, true));
  ASSERT_EQ(FakeSpokenTexts().size(), 1u);
  EXPECT_EQ(FakeSpokenTexts()[0], Joined({527, 622, 626, 547, 789}));
  EXPECT_FALSE(BuildCursorKeys(0x70, true, true)) << "Control+Shift+F1 is not the cursor's";
  EXPECT_FALSE(BuildCursorKeys(0x25, false, true)) << "the arrows with Control go on";
  EXPECT_FALSE(BuildCursorKeys(0x08, false, false)) << "below the looked-at range";
  ClearFakeSpeech();
  // Speech was cleared just before, so only the map's help is checked.
  EXPECT_TRUE(HouseMapKeys(0x70, false, true));
  EXPECT_EQ(FakeSpokenTexts(), std::vector<std::string>{Joined({787, 822})});
  // Control+Shift+Page Down on the map changes the floor down by one.
  EXPECT_TRUE(HouseMapKeys(0x22, true, true));
  EXPECT_FALSE(HouseMapKeys(0x22, true, false)) << "Shift+Page Down pages through the lot's things";
  // Only the map's floor change is recorded. The build cursor calls and both help lines added
  // nothing to g_calls.
  EXPECT_EQ(g_calls, std::vector<std::string>{"MapChangeFloor(-1)"});
}

}  // namespace
