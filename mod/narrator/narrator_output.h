// Every narrated line passes here: spoken now, or only logged and kept in the event
// history, as the user's narrator level and the pace of speech say. Also the
// narrator's memory of the lot it speaks for, thrown away whole whenever the lot
// changes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mod/narrator/event_capture.h"

// Narrator levels (settings key "narrator") and social filters ("social").
constexpr int32_t kNarratorOff = 0;
constexpr int32_t kNarratorWarningsOnly = 1;
constexpr int32_t kNarratorEverything = 2;

// What was said over one object, while its balloon still shows the same state.
struct BalloonMemory {
  BalloonState state = {};
  std::string line;
};

// A relationship-change line held back for a moment.
struct DelayedLine {
  std::string text;
  int32_t sim_id = 0;
  uint64_t tick = 0;
};

// A person from outside the household seen on the lot.
struct VisitorRecord {
  uint32_t object = 0;
  std::string name;
  std::string role_name;  // the burglar's title; empty for anybody else
  uint8_t pizza = 0;
  uint8_t ghost = 0;
  std::string came_for;  // whom the Grim Reaper came for
  uint64_t first_seen = 0;
  uint8_t said = 0;  // the arrival was spoken or given up
};

// At most kPaceLines narrated lines are spoken in any kPaceWindowMs. A short line
// ("Cy says: Food", "Ann, low need: hunger") takes a screen reader at its default
// rate (about 180 words a minute) some two seconds with its pauses: four fill eight
// of every ten seconds and leave room for the answers to the player's own keys, so
// speech never falls behind the game, even at a party.
constexpr int32_t kPaceLines = 4;
constexpr uint64_t kPaceWindowMs = 10000;

// What the pace remembers: when the last lines were spoken (important ones too), and
// the lines kept in the events list instead since the player last heard their count.
struct NarrationPace {
  std::array<uint64_t, kPaceLines> spoken = {};  // a ring; spoken[next] is the oldest once full
  int32_t next = 0;
  int32_t count = 0;
  int32_t held_back = 0;
  uint64_t count_said = 0;  // when the count line was last said; 0 never
};

// The narrator's memory of the current lot; every tick a 64-bit millisecond count.
struct NarratorState {
  uint32_t lot = 0;  // the lot's identity; 0 off a lot
  std::map<int32_t, BalloonMemory> balloon_memory;
  std::map<std::string, uint64_t> said_lines;
  std::map<std::pair<int32_t, int32_t>, uint64_t> balloon_trees;  // (object id, tree id)
  std::vector<DelayedLine> delayed_lines;
  std::map<int32_t, uint64_t> sound_times;
  std::map<int32_t, VisitorRecord> visitors;
  uint8_t visitors_baseline_done = 0;
  uint64_t lot_time = 0;
  uint64_t visitors_polled = 0;
  std::set<int32_t> known_bills;
  uint8_t bills_baseline_done = 0;
  uint64_t bills_polled = 0;
  uint64_t bills_pending_since = 0;
  NarrationPace pace;
};

// The one instance, replaced whole by ResetNarrator.
NarratorState& Narration();

// Spoken at level 2, or at level 1 when important; otherwise only logged and kept.
// At level 2 a line that is not important and finds the pace full is only logged
// and kept as well, and counted as held back.
void Narrate(const std::string& line, bool important);
void NarrateSilently(const std::string& line);
// Once the pace has room after lines were held back: "%d more in the events list",
// spoken, not kept. Once a tick, after the tick's own lines.
void SayHeldBackCount();

// A line a poller's step gives: narrated by the level (important or not), or only
// kept in the log and the history whatever the level.
struct NarratedLine {
  std::string text;
  bool important = false;
  bool kept = false;
};
using NarratedLines = std::vector<NarratedLine>;
void SayLines(const NarratedLines& lines);

int32_t ReadNarratorLevel();
int32_t ReadSocialFilter();
// Control+N and Control+Shift+N: the next value, kept, written and said.
void ToggleNarratorLevel();
void ToggleSocialFilter();

// Without leading and trailing space characters (only the space counts).
std::string TrimSpaces(std::string_view text);
