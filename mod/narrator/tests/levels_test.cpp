// The narrator's level and social filter: what a narrated line becomes at each
// level, and the two keys that cycle the settings. Natively, with the fake speech
// writer, the in-memory settings file and the log capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/key_dispatcher.h"
#include "mod/core/key_handlers.h"
#include "mod/core/settings.h"
#include "mod/core/speech/review_lists.h"
#include "mod/narrator/narrator_output.h"
#include "native/fake_settings_store.h"
#include "native/fake_speech_writer.h"

namespace {

using Lines = std::vector<std::string>;

// Every global the narrator touches is reset before and after each test, so the order of tests
// cannot change results.
class Levels : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }
  // Also called at the start of each table case, so every case starts from a fresh lot and empty
  // lists.
  static void Fresh() {
    // Each case on a fresh lot: the pace of speech starts empty.
    Narration() = NarratorState{};
    FakeSettingsFile().clear();
    ResetSettingsCache();
    ClearReviewLists();
    ClearFakeSpeech();
    RestoreKeyHandlers();
    LogCapture::Clear();
  }
  // Keeps only the log lines that begin with "narrator", found by a prefix match at position zero.
  static Lines NarratorLog() {
    Lines lines;
    for (const std::string& line : LogCapture::Snapshot())
      if (line.rfind("narrator", 0) == 0) lines.push_back(line);
    return lines;
  }
  static Lines Events() { return CurrentReviewLists().lists[kEventsList].lines; }
  // Sends N with Control held and Shift as given, and expects the dispatcher to take the key.
  static void ControlN(bool shift) {
    int32_t character = 0;
    EXPECT_TRUE(DispatchKey('N', shift, true, character));
  }

  CapturedHost host_;
};

// The second argument of Narrate marks a line important. Level 2 speaks both lines, level 1 only
// the important one, and level 0 neither; level 7 acts as 2. Each unspoken line is logged with its
// text, and the events keep both lines, newest first.
TEST_F(Levels, TheLevelDecidesWhatIsSpokenAndEveryLineIsKept) {
  struct Case {
    const char* setting;
    Lines spoken;
    Lines logged;
  } cases[] = {
      {"2", {"Cy arrived", "Bob thinks: food"}, {}},
      {"1", {"Cy arrived"}, {"narrator (not spoken): Bob thinks: food"}},
      {"0", {}, {"narrator (not spoken): Cy arrived", "narrator (not spoken): Bob thinks: food"}},
      {"7", {"Cy arrived", "Bob thinks: food"}, {}},
  };
  for (const Case& c : cases) {
    Fresh();
    FakeSettingsFile()["narrator"] = c.setting;
    Narrate("Cy arrived", true);
    Narrate("Bob thinks: food", false);
    EXPECT_EQ(FakeSpokenTexts(), c.spoken) << c.setting;
    EXPECT_EQ(NarratorLog(), c.logged) << c.setting;
    EXPECT_EQ(Events(), (Lines{"Bob thinks: food", "Cy arrived"})) << c.setting;
  }
  Fresh();
  // A silent line is logged and kept in the events but never spoken, whatever the level.
  NarrateSilently("need met again");
  EXPECT_TRUE(FakeSpokenTexts().empty()) << "never spoken, even at level 2";
  EXPECT_EQ(Events(), Lines{"need met again"});
  EXPECT_TRUE(LogCapture::Has("narrator (not spoken): need met again"));
}

// An absent or out-of-range value (7, -3) reads as 2, and a press moves on from 2: the narrator
// cycles 2, 1, 0, 2, and conversations go from 2 to 3, through two more values and back to 2.
TEST_F(Levels, ControlNAndControlShiftNCycleTheirSettingsAndSayTheNewValue) {
  struct Case {
    const char* what;
    const char* narrator;  // null: not in the file
    const char* social;
    std::vector<bool> presses;  // true: with Shift
    Lines spoken;
    const char* narrator_after;
    const char* social_after;
  } cases[] = {
      {"narrator 7", "7", nullptr, {false}, {"narrator: warnings only"}, "1", nullptr},
      {"social -3", nullptr, "-3", {true}, {"conversations: everyone's"}, nullptr, "3"},
      {"social four times",
       nullptr,
       nullptr,
       {true, true, true, true},
       {"conversations: everyone's", "conversations: only your family's", "conversations: none, kept in the events",
        "conversations: anyone with your family"},
       nullptr,
       "2"},
      {"narrator three times",
       nullptr,
       nullptr,
       {false, false, false},
       {"narrator: warnings only", "narrator off; events are still kept", "narrator: everything"},
       "2",
       nullptr},
  };
  for (const Case& c : cases) {
    Fresh();
    if (c.narrator != nullptr) FakeSettingsFile()["narrator"] = c.narrator;
    if (c.social != nullptr) FakeSettingsFile()["social"] = c.social;
    EXPECT_EQ(ReadNarratorLevel(), 2) << c.what;
    EXPECT_EQ(ReadSocialFilter(), 2) << c.what;
    for (bool shift : c.presses) ControlN(shift);
    EXPECT_EQ(FakeSpokenTexts(), c.spoken) << c.what;
    EXPECT_TRUE(Events().empty()) << c.what << ": the announcements are no events";
    // Returns "-" when the key was never written to the settings file.
    const auto written = [](const char* key) {
      const auto it = FakeSettingsFile().find(key);
      return it == FakeSettingsFile().end() ? std::string("-") : it->second;
    };
    if (c.narrator_after != nullptr) {
      EXPECT_EQ(written("narrator"), c.narrator_after) << c.what;
    }
    if (c.social_after != nullptr) {
      EXPECT_EQ(written("social"), c.social_after) << c.what;
    }
  }
  // The new value holds for the lines that follow.
  Fresh();
  ControlN(false);
  ClearFakeSpeech();
  Narrate("Bob thinks: food", false);
  EXPECT_TRUE(FakeSpokenTexts().empty());
  EXPECT_EQ(ReadNarratorLevel(), 1);
}

// Only the space character is trimmed; a tab at the start stays.
TEST_F(Levels, TrimSpacesTakesOnlyTheSpaceCharacter) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {{"  Cy  ", "Cy"}, {"   ", ""}, {"", ""}, {"\tCy ", "\tCy"}, {"Bella Goth", "Bella Goth"}};
  for (const Case& c : cases) EXPECT_EQ(TrimSpaces(c.text), c.trimmed) << '"' << c.text << '"';
}

}  // namespace
