// The typing echo of the game's text fields, and the magic book's widgets read
// through the real walker, describer and press follow-up, over the fake window
// tree with the test clock. Included by the native and the Windows test programs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_text_fields.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/key_filter.h"
#include "mod/core/key_handlers.h"
#include "mod/screens/navigation/activation.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/model/groups.h"
#include "mod/screens/navigation/item_details.h"
#include "mod/screens/live/lot_search.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/navigation/tests/screen_fixture.h"
#include "mod/screens/navigation/text_echo.h"

namespace field_cases {

using Lines = std::vector<std::string>;

// Each test program reads the spoken texts and sets the code page its own way.
Lines SpokenTexts();
void ClearSpoken();
// Makes the UI code page 932; false when it cannot.
bool UseDoubleByteCodePage();
// SetUp and TearDown both call this, so a test that switched to code page 932 never leaves it set
// for the next one.
void UseWesternCodePage();
// Hiragana a and i as the speech gets them after the code page's conversion.
std::string HiraganaA();
std::string HiraganaI();

// The test clock reads kStart plus now_, so now_ counts the milliseconds a test has run from zero.
constexpr uint64_t kStart = 3000000;

// Windows virtual-key codes: VK_BACK, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DELETE and
// VK_CONTROL.
constexpr uint32_t kBackspace = 0x08;
constexpr uint32_t kEnd = 0x23;
constexpr uint32_t kHome = 0x24;
constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kUp = 0x26;
constexpr uint32_t kRight = 0x27;
constexpr uint32_t kDelete = 0x2E;
constexpr uint32_t kControl = 0x11;

// WM_KEYDOWN, WM_KEYUP and WM_CHAR, the messages that Route hands to the key filter.
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr uint32_t kWmKeyUp = 0x0101;
constexpr uint32_t kWmChar = 0x0102;
// Test messages carry their own modifier state (bit 25).
constexpr intptr_t kOwnModifiers = 1 << 25;

// SetUp and TearDown reset the keyboard, UI, echo, lot search, code page, screen neighbours and
// key handlers, so one test's pending echo or waiting lead byte cannot reach the next test.
class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    RestoreScreenNeighbours();
    RestoreKeyHandlers();
    ResetKeyboardState();
    now_ = 0;
    SetClockForTests(kStart);
    ResetUiState();
    ResetTextEcho();
    ResetLotSearch();
    UseWesternCodePage();
    // Set-input calls are answered by making the window active, so GiveTextFieldInput is seen in
    // ActiveTextEdit.
    w_.InstallSetInput(FakeWindows::InputAnswer::kActivate);
    w_.CheckRows();
    ClearSpoken();
    LogCapture::Clear();
  }
  void TearDown() override {
    ResetKeyboardState();
    ResetUiState();
    ResetTextEcho();
    ResetLotSearch();
    UseWesternCodePage();
    RestoreScreenNeighbours();
    RestoreKeyHandlers();
    ClearDescriptionCaches();
    ClearClockForTests();
    ClearSpoken();
  }

  // The clock moves before the fake windows' due reactions are applied, so any reaction due by the
  // new time takes effect before the UI tick that Tick runs next.
  void Advance(uint64_t ms) {
    now_ += ms;
    SetClockForTests(kStart + now_);
    w_.ApplyDueReactions();
  }
  void Tick(uint64_t ms) {
    Advance(ms);
    TickUi();
  }
  uint32_t Win(const char* cls, uint32_t parent, const char* text, FakeRect rect) {
    return PlacedWindow(w_, cls, parent, text, rect);
  }
  uint32_t Label(uint32_t parent, const char* words, FakeRect rect) { return TextLabel(w_, parent, words, rect); }
  // A field made active through the window manager, as the game does.
  uint32_t ActiveField(const std::string& bytes, int32_t caret) {
    const uint32_t field = fields_.NewField(w_.root(), bytes, caret);
    w_.SetActive(field);
    return field;
  }
  // One tick lets the navigator see the screen and a second tick 360 ms later lets it settle, as
  // the name-screen case shows with a single tick leaving change_pending set; the speech is then
  // dropped so tests start from silence.
  void ShowAndSettle(uint32_t screen) {
    w_.SetActive(screen);
    Tick(0);
    Tick(360);
    ClearSpoken();
  }
  // Clearing the speech after focusing keeps the focus announcement out of each test's expected
  // lines.
  bool FocusOn(uint32_t window) { return FocusWindowItem(window, &ClearSpoken); }

  // Members are built in declaration order, and w_ takes game_ while fields_ takes w_, so this
  // order must stay.
  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
  FakeTextFields fields_{w_};
  uint64_t now_ = 0;
};

// ---- the echo's own steps ----

using Echo = FieldTest;

// Letters are spoken as themselves and a blank as "space", while control characters, code points
// past one byte and any typing while a non-field window is active stay silent.
TEST_F(Echo, ATypedCharacterIsSpokenOnlyInTheActiveField) {
  struct Case {
    const char* title;
    std::vector<uint32_t> typed;
    bool field_active;
    Lines expected;
  } cases[] = {
      {"a letter", {'a'}, true, {"a"}},
      {"a blank", {' '}, true, {"space"}},
      {"a control character", {0x08, 0x1B}, true, {}},
      {"beyond a byte", {0x263A}, true, {}},
      {"no text field active", {'a'}, false, {}},
  };
  const uint32_t field = fields_.NewField(w_.root(), "");
  const uint32_t other = w_.NewWindow("cTSWin", w_.root());
  for (const Case& c : cases) {
    w_.SetActive(c.field_active ? field : other);
    ClearSpoken();
    for (uint32_t ch : c.typed) EchoTextEditChar(ch);
    EXPECT_EQ(SpokenTexts(), c.expected) << c.title;
  }
}

// The character just before the caret is spoken: caret 3 in "abcdef" reads index 2, "c". A caret
// at 0, past the end or negative reads nothing.
TEST_F(Echo, BackspaceSpeaksTheCharacterBeforeTheCaret) {
  struct Case {
    const char* title;
    const char* text;
    int32_t caret;
    Lines expected;
  } cases[] = {
      {"caret at the start", "abcdef", 0, {}},
      {"caret at 3", "abcdef", 3, {"c"}},
      {"a blank before the caret", "ab cd", 3, {"space"}},
      {"caret past the text", "abc", 4, {}},
      {"negative caret", "abc", -1, {}},
  };
  for (const Case& c : cases) {
    ActiveField(c.text, c.caret);
    ClearSpoken();
    EchoTextEditBackspace();
    EXPECT_EQ(SpokenTexts(), c.expected) << c.title;
  }
  // Without an active field, Backspace speaks nothing.
  w_.SetActive(w_.NewWindow("cTSWin", w_.root()));
  ClearSpoken();
  EchoTextEditBackspace();
  EXPECT_TRUE(SpokenTexts().empty()) << "no field active";
}

// A key on the focused field; the game then handles it and two ticks follow.
TEST_F(Echo, CaretKeysAreReadOnTheSecondTickAndDeleteAtOnce) {
  // recognised is EchoTextEditKey's return value. at_key is spoken before the game applies the
  // key, so Delete reads the character the caret stands on ("abc" at 1 gives "b"). on_second_tick
  // is spoken after the game moved the caret: the end of the text or a line break reads "blank",
  // and Control+Delete and Up are not taken.
  struct Case {
    const char* title;
    const char* text;
    int32_t caret;
    uint32_t key;
    bool ctrl;
    bool recognised;
    Lines at_key;
    Lines on_second_tick;
  } cases[] = {
      {"Control+Right", "hello big world", 0, kRight, true, true, {}, {"big"}},
      {"Control+Right onto the last word", "hello big", 6, kRight, true, true, {}, {"blank"}},
      {"Control+Left", "hello big world", 15, kLeft, true, true, {}, {"world"}},
      {"a word ends at a line break", "one two\r\nthree", 0, kRight, true, true, {}, {"two"}},
      {"Right", "hello", 0, kRight, false, true, {}, {"e"}},
      {"Right onto a blank", "a b", 0, kRight, false, true, {}, {"space"}},
      {"Right onto a line break", "a\r\nb", 0, kRight, false, true, {}, {"blank"}},
      {"Left", "hello", 3, kLeft, false, true, {}, {"l"}},
      {"Home on an empty field", "", 0, kHome, false, true, {}, {"blank"}},
      {"Home", "xyz", 2, kHome, false, true, {}, {"x"}},
      {"End", "xyz", 0, kEnd, false, true, {}, {"blank"}},
      {"Delete at the end", "abc", 3, kDelete, false, true, {"blank"}, {}},
      {"Delete in the text", "abc", 1, kDelete, false, true, {"b"}, {}},
      {"Delete before a line break", "a\r\nb", 1, kDelete, false, true, {"blank"}, {}},
      {"Control+Delete", "abc", 1, kDelete, true, false, {}, {}},
      {"Up", "abc", 1, kUp, false, false, {}, {}},
  };
  // The echo sees the key first, the fake game then applies it, and the read waits for the second
  // tick, after which nothing is left pending.
  for (const Case& c : cases) {
    const uint32_t field = ActiveField(c.text, c.caret);
    ClearSpoken();
    EXPECT_EQ(EchoTextEditKey(c.key, c.ctrl, field), c.recognised) << c.title;
    EXPECT_EQ(SpokenTexts(), c.at_key) << c.title;
    fields_.GameKey(c.key, c.ctrl);
    ClearSpoken();
    TextEditEchoTick();
    EXPECT_TRUE(SpokenTexts().empty()) << c.title << ": the game may not have moved the caret yet";
    TextEditEchoTick();
    EXPECT_EQ(SpokenTexts(), c.on_second_tick) << c.title;
    EXPECT_EQ(PendingTextEcho().window, 0u) << c.title;
  }
}

// A key on a field that does not have the typing is refused and leaves nothing pending. A pending
// echo is then dropped if another window becomes active before its second tick, and it is not
// spoken when the field is active again.
TEST_F(Echo, OnlyTheFocusedFieldWhileItStaysActiveIsEchoed) {
  const uint32_t focused = fields_.NewField(w_.root(), "abc", 0);
  const uint32_t active = ActiveField("xyz", 0);
  EXPECT_FALSE(EchoTextEditKey(kRight, false, focused)) << "another field has the typing";
  EXPECT_FALSE(EchoTextEditKey(kDelete, false, focused));
  fields_.GameKey(kRight, false);
  TextEditEchoTick();
  TextEditEchoTick();
  EXPECT_TRUE(SpokenTexts().empty());
  EXPECT_EQ(PendingTextEcho().window, 0u);

  // The typing moves on before the second tick: the pending echo is dropped.
  ASSERT_TRUE(EchoTextEditKey(kRight, false, active));
  TextEditEchoTick();
  w_.SetActive(focused);
  TextEditEchoTick();
  EXPECT_TRUE(SpokenTexts().empty());
  EXPECT_EQ(PendingTextEcho().window, 0u);
  w_.SetActive(active);
  TextEditEchoTick();
  EXPECT_TRUE(SpokenTexts().empty()) << "dropped, not kept for later";
}

// In code page 932, the lead byte 0x82 is held until its trail byte arrives, and the pair is then
// spoken once as HiraganaA().
TEST_F(Echo, ADoubleByteCharacterIsSpokenOnceOnItsTrailByteInCodePage932) {
  ASSERT_TRUE(UseDoubleByteCodePage());
  fields_.SetDoubleByte(true);
  const uint32_t field = ActiveField("", 0);
  EchoTextEditChar(0x82);
  EXPECT_TRUE(SpokenTexts().empty()) << "a lead byte waits";
  EchoTextEditChar(0xA0);
  EXPECT_EQ(SpokenTexts(), Lines{HiraganaA()});

  // The lot search's waiting lead byte is its own: a letter typed here stays a letter.
  ClearSpoken();
  // A lead byte waiting in the lot search does not join with the field's next character.
  TypeIntoSearch(0x82);
  EchoTextEditChar('a');
  EXPECT_EQ(SpokenTexts(), Lines{"a"});
  // A lead byte typed while no field is active is forgotten.
  ClearSpoken();
  // The lead byte and the 'b' come while the root is active, so only the 'c' is spoken.
  EchoTextEditChar(0x82);
  w_.SetActive(w_.root());
  EchoTextEditChar('b');
  w_.SetActive(field);
  EchoTextEditChar('c');
  EXPECT_EQ(SpokenTexts(), Lines{"c"});

  // Backspace, Delete and the caret take both bytes.
  fields_.Set(field, "a\x82\xA0\x82\xA2", 3);
  ClearSpoken();
  EchoTextEditBackspace();
  EXPECT_EQ(SpokenTexts(), Lines{HiraganaA()});
  ClearSpoken();
  ASSERT_TRUE(EchoTextEditKey(kDelete, false, field));
  EXPECT_EQ(SpokenTexts(), Lines{HiraganaI()});
  // Right from 0 moves over both bytes of the first character to caret 2, and the second tick
  // reads the character there.
  fields_.Set(field, "\x82\xA0\x82\xA2 x", 0);
  ClearSpoken();
  ASSERT_TRUE(EchoTextEditKey(kRight, false, field));
  fields_.GameKey(kRight, false);
  EXPECT_EQ(fields_.Caret(field), 2);
  TextEditEchoTick();
  TextEditEchoTick();
  EXPECT_EQ(SpokenTexts(), Lines{HiraganaI()});
  fields_.Set(field, "\x82\xA0\x82\xA2 x", 0);
  ClearSpoken();
  // Control+Home is taken as plain Home and reads the first character, while CaretText with true
  // returns both double-byte characters, which stop at the blank.
  ASSERT_TRUE(EchoTextEditKey(kHome, true, field));
  TextEditEchoTick();
  TextEditEchoTick();
  EXPECT_EQ(SpokenTexts(), Lines{HiraganaA()}) << "Home is never by word";
  EXPECT_EQ(CaretText(field, true), HiraganaA() + HiraganaI());
}

// Indexes outside the text, including any index into an empty text, give an empty string; only a
// blank gets a name, "space".
TEST_F(Echo, CharAtAndCharNameKeepToTheText) {
  EXPECT_EQ(CharAt("abc", -1), "");
  EXPECT_EQ(CharAt("abc", 3), "");
  EXPECT_EQ(CharAt("abc", 2), "c");
  EXPECT_EQ(CharAt("", 0), "");
  EXPECT_EQ(CharName(" "), "space");
  EXPECT_EQ(CharName("q"), "q");
}

// A window that is not a text field gets no set-input call. A field gets one call and becomes
// ActiveTextEdit, a second call is skipped while it is still active, and once another window is
// active ActiveTextEdit returns 0.
TEST_F(Echo, AFocusedFieldIsGivenTheTypingUnlessItHasIt) {
  const uint32_t field = fields_.NewField(w_.root(), "abc", 0);
  const uint32_t button = w_.NewWindow("cTSWinBtn", w_.root());
  GiveTextFieldInput(button);
  EXPECT_EQ(w_.set_input_calls(), 0);
  GiveTextFieldInput(field);
  EXPECT_EQ(w_.set_input_calls(), 1);
  EXPECT_EQ(ActiveTextEdit(), field);
  GiveTextFieldInput(field);
  EXPECT_EQ(w_.set_input_calls(), 1) << "already the active window";
  w_.SetActive(button);
  EXPECT_EQ(ActiveTextEdit(), 0u);
}

// ---- typing and caret keys through the key filter and the tick ----

class EchoKeys : public FieldTest {
 protected:
  struct NameScreen {
    uint32_t screen = 0;
    uint32_t field = 0;
  };
  // A plain window holding a label, the field below it and a Done button below the field.
  NameScreen MakeNameScreen() {
    NameScreen s;
    s.screen = w_.NewWindow("cTSWin", w_.root());
    Label(s.screen, "First name", {10, 10, 200, 30});
    s.field = fields_.NewField(s.screen, "", 0);
    w_.SetRect(s.field, {10, 40, 200, 60});
    Win("cTSWinBtn", s.screen, "Done", {10, 80, 60, 100});
    return s;
  }
  // Returns true when the mod's routing took the message, in which case the game's window does not
  // see it.
  static bool Route(uint32_t message, uintptr_t word) {
    return DispatchRoutedMessage(RouteMessage(message), word, kOwnModifiers);
  }
  // What the game's window gets: every message the mod did not take.
  void Key(uint32_t vk, char typed = 0) {
    // The key-up is always routed and its result is ignored, because the fake game acts only on
    // key-downs and characters.
    if (!Route(kWmKeyDown, vk)) fields_.GameKey(vk, ctrl_);
    if (typed != 0 && !Route(kWmChar, static_cast<uint8_t>(typed))) fields_.GameChar(static_cast<uint8_t>(typed));
    Route(kWmKeyUp, vk);
  }
  // ctrl_ is true only while Key runs, so the fake game applies the Control form of that one key.
  void ControlKey(uint32_t vk) {
    Route(kWmKeyDown, kControl);
    ctrl_ = true;
    Key(vk);
    ctrl_ = false;
    Route(kWmKeyUp, kControl);
  }
  // The key's line, and the caret's after two ticks.
  Lines Heard() {
    // Two 30 ms ticks, because caret reads are spoken on the second tick after the key.
    Tick(30);
    Tick(30);
    Lines heard = SpokenTexts();
    ClearSpoken();
    return heard;
  }
  bool ctrl_ = false;
};

TEST_F(EchoKeys, TypingAndCaretKeysInTheFocusedFieldAreHeardWhileTheGameEdits) {
  const NameScreen s = MakeNameScreen();
  ShowAndSettle(s.screen);
  ASSERT_TRUE(FocusOn(s.field));
  ASSERT_EQ(fields_.Active(), s.field) << "the focus gives the field the typing";
  // A tick and a clear drop whatever the focus change spoke.
  Tick(30);
  ClearSpoken();

  // From "ab c": Home reads "a", Control+Right lands on the 'c' at 3, Left on the blank at 2,
  // Backspace removes the 'b' and reads it, Delete at 1 removes the blank and reads "space", End
  // reads "blank", and Delete at the end reads "blank" and removes nothing.
  Key('A', 'a');
  EXPECT_EQ(Heard(), Lines{"a"});
  Key('B', 'b');
  Key(0x20, ' ');
  Key('C', 'c');
  EXPECT_EQ(Heard(), (Lines{"b", "space", "c"}));
  EXPECT_EQ(fields_.Text(s.field), "ab c") << "the game got every character";

  Key(kHome);
  EXPECT_EQ(Heard(), Lines{"a"});
  ControlKey(kRight);
  EXPECT_EQ(Heard(), Lines{"c"});
  Key(kLeft);
  EXPECT_EQ(Heard(), Lines{"space"});
  Key(kBackspace);
  EXPECT_EQ(Heard(), Lines{"b"});
  EXPECT_EQ(fields_.Text(s.field), "a c");
  Key(kDelete);
  EXPECT_EQ(Heard(), Lines{"space"});
  Key(kEnd);
  EXPECT_EQ(Heard(), Lines{"blank"});
  Key(kDelete);
  EXPECT_EQ(Heard(), Lines{"blank"});
  EXPECT_EQ(fields_.Text(s.field), "ac");
  EXPECT_EQ(fields_.Caret(s.field), 2);
}

// The game gave the typing to a second field, so Right is left to the navigator: focus moves on to
// Done and the second field's caret stays at 0.
TEST_F(EchoKeys, ACaretKeyInAFieldTheNavigatorHasNotFocusedIsLeftSilent) {
  const NameScreen s = MakeNameScreen();
  const uint32_t second = fields_.NewField(s.screen, "xyz", 0);
  w_.SetRect(second, {10, 120, 200, 140});
  ShowAndSettle(s.screen);
  ASSERT_TRUE(FocusOn(s.field));
  w_.SetActive(second);  // the game moved the typing on its own
  Tick(30);
  ClearSpoken();
  Key(kRight);
  EXPECT_EQ(PendingTextEcho().window, 0u);
  // Not the field's "y": the key is the navigator's and moves its focus on.
  EXPECT_EQ(Heard(), Lines{"Done, button"});
  EXPECT_EQ(fields_.Caret(second), 0);
}

// The name screen replaces a dialog that was already settled, and the keys are typed before it
// settles.
TEST_F(EchoKeys, WhatIsTypedAsANameScreenOpensReachesItsField) {
  const uint32_t dialog = w_.NewWindow("cTSWin", w_.root());
  Win("cTSWinBtn", dialog, "Name a Sim", {10, 10, 100, 30});
  ShowAndSettle(dialog);
  const NameScreen s = MakeNameScreen();
  w_.SetActive(s.screen);
  Tick(30);  // seen, not settled: the game is still building it
  ASSERT_TRUE(Navigator().change_pending);
  Key('R', 'r');
  Key(0x20, ' ');
  Key('O', 'o');
  // While change_pending is set, the characters go to the game's field whole, with no press sent
  // and no focus read again.
  EXPECT_EQ(fields_.Text(s.field), "r o") << "not a repeat of the focus, nor a press";
  EXPECT_TRUE(w_.presses().empty());
}

// ---- the magic book through the walker, the describer and the press follow-up ----

class MagicBook : public FieldTest {
 protected:
  struct Book {
    uint32_t book = 0;
    uint32_t first_spell = 0;
    uint32_t second_spell = 0;
    uint32_t field = 0;
  };
  // A labelled field and two spell items; the buttons' child order is not their
  // left-to-right order, some have no text, and two share a left edge.
  Book MakeBook(bool shows_recipes) {
    Book b;
    b.book = w_.NewMagicBook(w_.root(), shows_recipes);
    w_.SetRect(b.book, {0, 0, 400, 400});
    Label(b.book, "Spell", {20, 10, 200, 30});
    b.field = fields_.NewField(b.book, "Toad stew");
    w_.SetRect(b.field, {20, 40, 200, 60});
    // The first spell's buttons are "b" at x 90, an untitled one at 30, "a" at 60 and an untitled
    // one on the same rectangle as "a".
    b.first_spell = Win("cPickSpellItem", b.book, "", {20, 100, 200, 130});
    Win("cTSWinBtn", b.first_spell, "b", {90, 100, 110, 120});
    Win("cTSWinBtn", b.first_spell, "", {30, 100, 50, 120});
    Win("cTSWinBtn", b.first_spell, "a", {60, 100, 80, 120});
    Win("cTSWinBtn", b.first_spell, "", {60, 100, 80, 120});
    b.second_spell = Win("cPickSpellItem", b.book, "", {20, 140, 200, 170});
    Win("cTSWinBtn", b.second_spell, "newt", {30, 140, 50, 160});
    return b;
  }
  // The pointer points into the navigator's model, so it is read before anything can rebuild that
  // model.
  const ScreenItem* ItemOf(uint32_t window) {
    for (const ScreenGroup& g : Navigator().groups)
      for (const ScreenItem& i : g.items)
        if (i.window == window) return &i;
    return nullptr;
  }
  const ScreenGroup* GroupOf(uint32_t window) {
    for (const ScreenGroup& g : Navigator().groups)
      for (const ScreenItem& i : g.items)
        if (i.window == window) return &g;
    return nullptr;
  }
};

// Both book modes give two spell items in one group, each read as its titled buttons ordered by
// left edge with untitled ones left out, for example "a, b". Pressing a spell reads the labelled
// field after 150 ms of ticks.
TEST_F(MagicBook, ASpellReadsItsIngredientsInOrderAndItsPressReadsTheLabelledField) {
  for (const bool recipes : {false, true}) {
    SCOPED_TRACE(recipes ? "recipes" : "spells");
    const Book b = MakeBook(recipes);
    ShowAndSettle(b.book);
    const ScreenGroup* group = GroupOf(b.first_spell);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(GroupName(*group), recipes ? "recipes" : "spells");
    ASSERT_EQ(group->items.size(), 2u);
    EXPECT_EQ(group->items[0].window, b.first_spell);
    EXPECT_EQ(DescribeItem(group->items[0]), "ingredients: a, b");
    EXPECT_EQ(DescribeItem(group->items[1]), "ingredients: newt");
    // The book's field is read as its text, not offered for typing.
    EXPECT_FALSE(ScreenTakesTyping());
    const ScreenItem* field = ItemOf(b.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(DescribeItem(*field), "Toad stew");

    ASSERT_TRUE(FocusOn(b.first_spell));
    AnnounceFocus(false);
    EXPECT_EQ(SpokenTexts(), Lines{"ingredients: a, b"});
    ClearSpoken();
    w_.ClearPresses();
    ActivateFocused();
    EXPECT_FALSE(w_.presses().empty()) << "the spell item is pressed";
    Tick(120);
    Tick(30);
    EXPECT_EQ(SpokenTexts(), Lines{"Spell. Toad stew"});
    ClearSpoken();
    // Hiding this book lets the next pass settle on the new book alone.
    w_.SetShown(b.book, false);
  }
}

}  // namespace field_cases
