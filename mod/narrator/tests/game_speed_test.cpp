// The speed and clock watch: the settle-and-accept rule by table, the clock's hour,
// then the watch over the fake live view's view control, and Control+T. Natively,
// with the fake speech writer, the in-memory settings file and the log capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mod/core/key_dispatcher.h"
#include "mod/core/settings.h"
#include "mod/narrator/game_speed.h"
#include "mod/narrator/tests/sim_scene.h"
#include "native/fake_settings_store.h"
#include "native/fake_speech_writer.h"

namespace {

using Lines = std::vector<std::string>;

// A start far above zero, so a waiting candidate's time is never zero; the table's loop relies on
// that, reading a candidate_since of zero as nothing waiting.
constexpr uint64_t kT = 1000000;

// Turns a decision into the word the table below compares; kNone and any other value give the
// empty string, meaning nothing is said.
const char* Said(SpeedDecision d) {
  switch (d) {
    case SpeedDecision::kPaused: return "paused";
    case SpeedDecision::kRunning: return "running";
    case SpeedDecision::kNone: break;
  }
  return "";
}

// Traced: 3 is first read at +200 and held unchanged until +900, which is 700 ms, so it is
// accepted then and not at +899. A pause at +1100 is accepted on its first read. Going back to 3
// waits its 700 ms again (+1200 to +1900). A read that returns to the accepted state (+2100)
// cancels the candidate instead of starting a wait.
TEST(DecideSpeed, APauseAtOnceARunningSpeedOnceItHeld) {
  CapturedHost host;
  SpeedWatch watch;
  // The accepted state before the first step: the first field is the pause flag and the second the
  // speed level, as the log lines checked below show.
  watch.speed_state = {0, 1};
  struct Step {
    uint64_t at;
    SpeedState read;
    const char* decision;
  } steps[] = {
      {kT, {0, 2}, ""},            // 1, 2, 3 clicked through within half a second
      {kT + 200, {0, 3}, ""},
      {kT + 400, {0, 3}, ""},
      {kT + 899, {0, 3}, ""},
      {kT + 900, {0, 3}, "running"},  // 700 ms after 3 was set
      {kT + 1000, {0, 3}, ""},
      {kT + 1100, {1, 3}, "paused"},
      {kT + 1200, {0, 3}, ""},     // back to the speed that ran before
      {kT + 1899, {0, 3}, ""},
      {kT + 1900, {0, 3}, "running"},
      {kT + 2000, {0, 1}, ""},
      {kT + 2100, {0, 3}, ""},     // back before it held: nothing waits
      {kT + 3000, {0, 1}, ""},
      {kT + 3699, {0, 1}, ""},
      {kT + 3700, {0, 1}, "running"},
  };
  for (const Step& s : steps) {
    EXPECT_STREQ(Said(DecideSpeed(s.read, watch, s.at)), s.decision) << s.at - kT;
    // The invariant after each decision: a candidate waits exactly while the read differs from the
    // accepted state.
    EXPECT_EQ(watch.candidate_since == 0, s.read == watch.speed_state) << s.at - kT;
  }
  // Each accepted change is logged with both its pause flag and its level.
  EXPECT_TRUE(LogCapture::Has("game speed: running level 3"));
  EXPECT_TRUE(LogCapture::Has("game speed: paused level 3"));
}

// Only the first colon and the two characters after it go, so "8:30:15" keeps ":15", and a colon
// at the start leaves nothing.
TEST(ClockHour, TheMinutesAreLeftOut) {
  struct Case {
    const char* clock;
    const char* hour;
  } cases[] = {{"8:30 AM", "8 AM"},   {"12:05", "12"},  {"noon", "noon"}, {"8:", "8"},
               {"8:59 AM Monday", "8 AM Monday"}, {"", ""}, {":30", ""}, {"8:30:15", "8:15"}};
  for (const Case& c : cases) EXPECT_EQ(ClockHour(c.clock), c.hour) << c.clock;
}

class Watch : public sim_scene::SimScene {
 protected:
  void SetUp() override {
    SimScene::SetUp();
    w_.SetActive(live_);
  }
  // Each look starts with the speech cleared, so the result holds only what that one watch said.
  Lines WatchAt(uint64_t ms) {
    Advance(ms);
    ClearFakeSpeech();
    WatchGameSpeed(live_);
    return FakeSpokenTexts();
  }
  void SetClock(const std::string& text) { w_.SetString(view_.window, 460, text); }
  // The key letter, then Shift off, then Control on, matching how the other key tests call the
  // dispatcher.
  static bool ControlT() {
    int32_t character = 0;
    return DispatchKey('T', false, true, character);
  }
};

TEST_F(Watch, EachNewHourIsSaidWhenAskedForAndNotOnTheFirstLook) {
  // The same clock steps run with hours on and then off; when off, nothing is expected at any
  // step. A blank clock between hours says nothing and does not stop the next hour.
  for (const char* hours : {"1", "0"}) {
    FakeSettingsFile()["hours"] = hours;
    ResetSettingsCache();
    ResetGameSpeedWatch();
    SetClock("8:58 AM");
    struct Step {
      const char* clock;
      const char* said;
    } steps[] = {{"8:58 AM", ""}, {"8:59 AM", ""}, {"9:00 AM", "it is 9:00 AM"}, {"9:01 AM", ""}, {"", ""},
                 {"10:00 AM", "it is 10:00 AM"}};
    for (const Step& s : steps) {
      SetClock(s.clock);
      const bool on = std::string(hours) == "1";
      EXPECT_EQ(WatchAt(30), on && *s.said != '\0' ? Lines{s.said} : Lines{}) << hours << " " << s.clock;
    }
  }
  // The first look at a control after entering the lot: the hour is taken silently.
  FakeSettingsFile()["hours"] = "1";
  ResetSettingsCache();
  ResetGameSpeedWatch();
  SetClock("9:00 AM");
  WatchAt(30);
  // The hidden look followed by a shown one makes the next look a first look again, so 11:00 is
  // taken silently and only 12:00 is said.
  w_.SetShown(view_.window, false);
  WatchAt(30);
  w_.SetShown(view_.window, true);
  SetClock("11:00 AM");
  EXPECT_EQ(WatchAt(30), Lines{});
  SetClock("12:00 PM");
  EXPECT_EQ(WatchAt(30), Lines{"it is 12:00 PM"});
  // The events list holds the newest line at its front.
  EXPECT_EQ(Events().front(), "it is 12:00 PM");
}

// The narrator is off, yet the speed is still said. The watch first reads 3 at 100 ms after the
// press, and the line comes 700 ms after that read, not at 699.
TEST_F(Watch, ARunningSpeedIsSaidAfterItHeldAtEveryNarratorLevel) {
  FakeSettingsFile()["narrator"] = "0";
  WatchAt(30);
  PressSpeed(2);
  EXPECT_EQ(WatchAt(100), Lines{});
  PressSpeed(3);
  EXPECT_EQ(WatchAt(100), Lines{});
  EXPECT_EQ(WatchAt(699), Lines{});
  EXPECT_EQ(WatchAt(1), Lines{"Speed 3"});
  EXPECT_EQ(Events().front(), "Speed 3");
  PressSpeed(0);
  // A pause is said on the first look, with the clock and the funds.
  EXPECT_EQ(WatchAt(30), Lines{"Paused, 8:30 AM Monday, $20,000"});
}

// Each Control+T writes the flipped value to the settings file and announces it, but the
// announcement never reaches the events list.
TEST_F(Watch, ControlTSwitchesTheHoursAndSaysSoWithoutRecordingIt) {
  EXPECT_TRUE(ControlT());
  EXPECT_EQ(FakeSettingsFile()["hours"], "1");
  EXPECT_TRUE(HoursEnabled());
  EXPECT_TRUE(ControlT());
  EXPECT_EQ(FakeSettingsFile()["hours"], "0");
  EXPECT_FALSE(HoursEnabled());
  EXPECT_EQ(FakeSpokenTexts(), (Lines{"each new hour is said", "hours are no longer said"}));
  EXPECT_TRUE(Events().empty());
  FakeSettingsFile()["hours"] = "5";
  ResetSettingsCache();
  EXPECT_TRUE(HoursEnabled()) << "any value but 0";
}

// With funds of zero and the flag set, the paused line names no family and unlimited funds instead
// of an amount.
TEST_F(Watch, ALotWithoutAFamilyHasUnlimitedFunds) {
  SetFunds(0, true);
  WatchAt(30);
  PressSpeed(0);
  EXPECT_EQ(WatchAt(30), Lines{"Paused, 8:30 AM Monday, no family, unlimited funds"});
}

}  // namespace
