// The live view's speed buttons and clock, watched every tick: a pause speaks the
// whole status line and puts the focus on the status group, a new running speed is
// said once it has held for a moment, and, when the player asked for it, each new
// hour of the game's clock. These lines are said at every narrator level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SpeedState {
  uint8_t paused = 0;
  int32_t level = 0;  // the running level 1 to 3, 0 when no speed button is selected
  bool operator==(const SpeedState& o) const { return paused == o.paused && level == o.level; }
  bool operator!=(const SpeedState& o) const { return !(*this == o); }
};

struct SpeedWatch {
  uint32_t watched_control = 0;  // the view control last seen; 0 for none
  SpeedState speed_state;        // last accepted
  SpeedState speed_candidate;    // waiting to be accepted
  uint64_t candidate_since = 0;  // 0: nothing waiting
  std::string last_hour;         // the hour part of the clock text last seen, as the game holds it
  std::string clock;             // the clock text read this tick, kept for its storage
};

enum class SpeedDecision : uint8_t { kNone, kPaused, kRunning };

// Whether the state read on a control already watched is accepted now: a pause at
// once, a running speed once it has held 700 ms.
SpeedDecision DecideSpeed(const SpeedState& read, SpeedWatch& watch, uint64_t now);

// The current screen window, every tick after the screen has settled.
void WatchGameSpeed(uint32_t screen);
void WatchClockHour(uint32_t view_control, bool first_look);
// The speed, the clock and date, and the funds; the focus to the status group.
void SpeakStatusLine(uint32_t view_control);
// The clock text without its minutes: "8:30 AM" gives "8 AM".
std::string ClockHour(std::string_view clock);
bool HoursEnabled();
// Control+T.
void ToggleHourAnnouncements();
void ResetGameSpeedWatch();

const SpeedWatch& CurrentSpeedWatch();
