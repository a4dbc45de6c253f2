// The selected Sim's actions, the household's needs and moods, the family's money,
// the room the selected Sim walks into and its relationships, polled on a lot each
// at its own rate; and the same picture on demand (Control+E).
//
// Each poller is a reader that fills a small record from the game and a step that
// turns the record, the state and the time into lines (spoken by the level, or only
// kept); the Narrate* functions join the two. Names are looked up by the step only
// for a line it makes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mod/game/objects/household.h"
#include "mod/narrator/narrator_output.h"

// A household member's needs as the needs poller keeps them.
struct SimNeeds {
  std::map<int32_t, int32_t> urgencies;   // motive index -> 0 fine, 1 low, 2 urgent
  std::map<int32_t, uint64_t> said_times; // motive index -> when its low or urgent line was said
  uint8_t bad_mood = 0;
  uint8_t known = 0;  // polled once
};

// What the pollers know of the lot they poll; ticks are 64-bit milliseconds.
struct SimEventsState {
  uint32_t lot = 0;
  uint64_t lot_time = 0;
  int32_t selected = -2;  // no Sim seen yet
  uint64_t room_polled = 0;
  int32_t seen_room = -1;
  int32_t seen_level = 0;
  uint64_t seen_room_since = 0;
  int32_t last_x = 0;
  int32_t last_y = 0;
  uint64_t moved_at = 0;
  int32_t said_room = -1;
  int32_t said_level = 0;
  uint64_t actions_polled = 0;
  std::string seen_action;
  uint64_t seen_action_since = 0;
  uint8_t actions_known = 0;
  std::string announced_action;
  uint8_t announced_by_player = 0;
  uint8_t finish_said = 1;  // nothing waits to be reported as finished
  uint64_t queue_empty_since = 0;  // 0 while the queue holds entries
  std::vector<std::string> waiting_names;
  std::string player_action;
  uint64_t relations_polled = 0;  // 0: no poll yet
  std::map<int32_t, int32_t> relation_values;
  std::map<std::pair<int32_t, int32_t>, int32_t> pair_values;
  std::map<int32_t, uint64_t> sim_event_times;  // when a relationship line about the Sim was said
  uint64_t money_polled = 0;
  uint8_t money_baseline_done = 0;
  int32_t money_said = 0;
  int32_t money_seen = 0;
  uint64_t money_changed_at = 0;  // 0: nothing pending
  uint64_t needs_polled = 0;
  std::map<int32_t, SimNeeds> member_needs;
};

// The one instance, replaced whole on a new lot.
SimEventsState& SimEvents();

// The motives read and listed, in order.
constexpr int32_t kMotiveCountRead = 8;
extern const int32_t MotiveOrder[kMotiveCountRead];

// Names for the steps' lines: a Sim's spoken name, a room's name.
using SimNamer = std::string (*)(int32_t neighbor_id);
using RoomNamer = std::string (*)(int32_t room_id);

// ---- needs ----
struct MemberNeedsReading {
  int32_t id = -1;
  bool motive_read[kMotiveCountRead] = {};
  int32_t motive[kMotiveCountRead] = {};  // in MotiveOrder
  bool mood_read = false;
  int32_t mood_bars = 0;
};
std::vector<MemberNeedsReading> ReadMemberNeeds(const HouseholdIds& household);
void StepNeeds(const std::vector<MemberNeedsReading>& members, int32_t selected, SimEventsState& state, uint64_t now,
               SimNamer name_of, NarratedLines& out);

// ---- money ----
struct MoneyReading {
  bool funds_read = false;
  int32_t funds = 0;
  bool move_tool = false;
  bool console_open = false;
};
MoneyReading ReadMoney();
void StepMoney(const MoneyReading& money, SimEventsState& state, uint64_t now, NarratedLines& out);

// ---- room ----
struct RoomReading {
  bool readable = false;
  int32_t room = -1;
  int32_t level = 0;
  int32_t x = 0;
  int32_t y = 0;
};
RoomReading ReadSimRoom(uint32_t person);
void StepRoom(const RoomReading& room, SimEventsState& state, uint64_t now, SimNamer name_of, RoomNamer room_name,
              NarratedLines& out);

// ---- actions ----
struct ActionReading {
  std::string text;  // the spoken entry text
  std::string name;
  bool active = false;
  bool by_player = false;
  int32_t priority = 0;
};
struct QueueReading {
  std::vector<ActionReading> entries;
  bool mood_read = false;
  int32_t mood_bars = 0;
};
QueueReading ReadSimQueue(int32_t neighbor_id);
void StepActions(const QueueReading& queue, SimEventsState& state, uint64_t now, SimNamer name_of,
                 NarratedLines& out);

// ---- relationships ----
// The first Sim's relationship value toward the second.
struct RelationReading {
  int32_t first = 0;
  int32_t second = 0;
  int32_t value = 0;
};
// The neighbour ids of the lot's other persons, each once, the selected Sim left out.
std::vector<int32_t> OthersOnLot(int32_t selected);
// The selected Sim toward each of the others; the unreadable left out.
std::vector<RelationReading> ReadRelationsToward(int32_t selected, const std::vector<int32_t>& others);
// The unordered pairs of the others worth reading at the filter, the first of each
// the one read from: the household member of the two, else the smaller id.
std::vector<std::pair<int32_t, int32_t>> RelationPairs(const std::vector<int32_t>& others,
                                                       const HouseholdIds& household, int32_t filter);
std::vector<RelationReading> ReadRelationPairs(const std::vector<int32_t>& others, const HouseholdIds& household,
                                               int32_t filter);
// baseline: the first poll after a reset or a new selection only takes stock.
void StepRelations(const std::vector<RelationReading>& toward, bool baseline, int32_t filter, SimEventsState& state,
                   uint64_t now, SimNamer name_of, NarratedLines& out);
void StepRelationPairs(const std::vector<RelationReading>& pairs, bool baseline, int32_t filter,
                       SimEventsState& state, uint64_t now, SimNamer name_of, NarratedLines& out);

// ---- the pollers ----
void NarratorEventsTick();
void NarrateNeeds(int32_t selected, uint64_t now);
void NarrateRoomChange(uint32_t person, uint64_t now);
void NarrateActionQueue(uint64_t now);
void NarrateRelationships(uint64_t now);
// The relationships among the other Sims on the lot, by the social filter.
void RelationshipChangesOf(uint64_t now, bool baseline, const std::vector<int32_t>& others);

// The interaction the player last chose through the mod's menus, with the time.
void NotePieMenuChoice(const std::string& text);
// The text is the choice, or the choice with what follows a ",", chosen less than
// a minute ago; never while no choice was made.
bool IsRecentPieChoice(const std::string& action, uint64_t now);
// A relationship-change balloon over the Sim; a balloon at most back_ms before
// `at` (or after it) was recent.
void NoteRelationshipBalloon(int32_t neighbor_id, uint64_t now);
bool RecentSocialWith(int32_t neighbor_id, uint64_t at, uint64_t back_ms);
// A relationship line about the Sim was said at most back_ms before `at`, or after it.
bool SimEventSince(int32_t neighbor_id, uint64_t at, uint64_t back_ms);

// Forgets everything the pollers took stock of (every reset of the narrator).
void ResetSimEvents();
// The per-Sim part afresh for a new selection.
void ResetSelectedSimFields(int32_t selected);

std::string SimSpokenName(int32_t neighbor_id);
std::string SimRoomName(int32_t room_id);
// The motives' words joined with ", ".
std::string MotiveNames(const std::vector<int32_t>& motives);
// 0 fine, 1 low, 2 urgent, with the way back out of a level lagging 10 points.
int32_t NeedUrgency(int32_t previous, int32_t value);

// The selected Sim's name, room, queue, needs and mood in one sentence.
std::string DescribeSimActivity();
// Control+E: that sentence on a lot's live view, "not on a lot" elsewhere.
void SpeakSimStatus();

// The load-time values of what outlives the reset: the pie choice and the
// relationship balloons (tests).
void ClearSimEventMemory();
