/*
 * Polls the game on a lot and turns what changed into narrated lines. NarratorEventsTick drops the
 * whole state when the lot's raw identity changes and refreshes the per-Sim part when the
 * selection changes. It then runs the needs and money pollers and, when a Sim is selected and one
 * of its pollers is due, the room, action-queue and relationship pollers. Each poller has its own
 * interval in g_events: a reader fills a small record, a step compares it with g_events and
 * appends lines, and SayLines speaks them. The last pie-menu choice and the relationship balloon
 * times live outside g_events, so a lot change or ResetSimEvents leaves them intact.
 */
#include "mod/narrator/sim_events.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "mod/core/clock.h"
#include "mod/core/log.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_rooms.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/objects.h"
#include "mod/house/house_services.h"
#include "mod/screens/console/cheat_console.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/people/sim_data.h"

// The motive indices read, in reading order; kMotiveWords must carry the same eight for
// MotiveNames to find their words.
const int32_t MotiveOrder[kMotiveCountRead] = {7, 6, 8, 9, 5, 15, 14, 13};

namespace {

// Poll intervals in milliseconds, checked by Due against each poller's last poll tick in g_events.
constexpr uint64_t kNeedsPollMs = 1000;
constexpr uint64_t kMoneyPollMs = 250;
constexpr uint64_t kRoomPollMs = 250;
constexpr uint64_t kActionsPollMs = 300;
constexpr uint64_t kRelationsPollMs = 1000;

// A low or urgent need said again within this long is only kept.
constexpr uint64_t kNeedRepeatMs = 60000;
// The funds must stand this long before a change is said.
constexpr uint64_t kMoneySettleMs = 800;
// A Sim is in a room once it has stood there this long, or walked about in it the
// longer time; walking means it moved within kStillMs.
constexpr uint64_t kRoomStayMs = 1200;
// Walking about a room delays its announcement to this long, against kRoomStayMs for a Sim
// standing still.
constexpr uint64_t kRoomWalkMs = 4000;
constexpr uint64_t kStillMs = 600;
// A new current action must hold this long to be announced; an empty queue this
// long before the last action counts as finished.
constexpr uint64_t kActionHoldMs = 700;
// The queue must stay wholly empty this long before the last announced action is said to be
// finished.
constexpr uint64_t kFinishedMs = 1500;
// Queued actions that vanish are not the Sim's refusal while the lot is settling or
// right after the player chose them through the menu.
constexpr uint64_t kRefusalSettleMs = 15000;
// A vanished waiting action that equals the pie choice made within this long is not reported as
// refused.
constexpr uint64_t kPieRefusalMs = 5000;
// The window in which IsRecentPieChoice still matches the last pie choice.
constexpr uint64_t kPieRecentMs = 60000;
// A player's action replaced by one of this priority or more was stopped.
constexpr int32_t kStoppingPriority = 50;
// A relationship balloon over either Sim within this long before a change makes that change news.
constexpr uint64_t kSocialWindowMs = 4000;
// Only StepRelations uses this: a change of +3 or -3 is large, a change of +2 is not.
constexpr int64_t kLargeChange = 2;

// The urgency levels that NeedUrgency returns and SimNeeds.urgencies stores.
constexpr int32_t kUrgent = 2;
constexpr int32_t kLow = 1;
constexpr int32_t kFine = 0;

struct MotiveWord {
  int32_t motive;
  MessageId word;
};
// A motive missing from these rows is named with the hunger word by MotiveNames.
constexpr MotiveWord kMotiveWords[kMotiveCountRead] = {{7, kMsgHunger},  {6, kMsgComfort}, {8, kMsgHygiene},
                                                       {9, kMsgBladder}, {5, kMsgEnergy},  {15, kMsgFun},
                                                       {14, kMsgSocial}, {13, kMsgRoom2}};

// Replaced by a default-built state on a new lot, on ResetSimEvents, and never copied elsewhere.
SimEventsState g_events;
// Set by NotePieMenuChoice, cleared only by ClearSimEventMemory, so it survives lot changes.
std::string g_pie_choice;
uint64_t g_pie_choice_time = 0;
std::map<int32_t, uint64_t> g_relationship_balloon_times;

// True once every_ms has passed since the last due tick, which it then records; with polled 1000
// and every_ms 1000, now 1900 is not due, while now 2000 is due and stores 2000.
bool Due(uint64_t& polled, uint64_t now, uint64_t every_ms) {
  if (now - polled < every_ms) return false;
  polled = now;
  return true;
}

// A tick at or after `at`, or at most back_ms before it; never subtracts from a tick.
bool WithinBack(uint64_t tick, uint64_t at, uint64_t back_ms) { return tick >= at || at - tick <= back_ms; }

// False for an id never recorded; otherwise the recorded tick must fall within back_ms before
// `at`, or after it.
bool TimeIn(const std::map<int32_t, uint64_t>& times, int32_t id, uint64_t at, uint64_t back_ms) {
  const auto found = times.find(id);
  return found != times.end() && WithinBack(found->second, at, back_ms);
}

// The three kinds differ only in the two flags that follow the text.
NarratedLine Important(std::string text) { return {std::move(text), true, false}; }
NarratedLine Plain(std::string text) { return {std::move(text), false, false}; }
NarratedLine Kept(std::string text) { return {std::move(text), false, true}; }

// The singular message for a single motive, the plural one otherwise, with the motives joined by
// MotiveNames.
std::string NeedLine(MessageId one, MessageId more, const std::string& name, const std::vector<int32_t>& motives) {
  return FormatString(ModText(motives.size() == 1 ? one : more), name, MotiveNames(motives));
}

// Gives "+3" or "-3"; zero gives "0".
std::string SignedChange(int64_t change) { return change > 0 ? FormatString("+%d", change) : FormatString("%d", change); }

// The sign, then the money text of the magnitude; StepMoney never passes zero.
std::string MoneyChangeText(int64_t change) {
  return (change > 0 ? "+" : "-") + MoneyText(change > 0 ? change : -change);
}

// Returns 0 when the mood is unread, so callers must check `read` before they trust the bars.
int32_t MoodBars(int32_t neighbor_id, bool& read) {
  int32_t mood = 0;
  read = ReadSimMood(neighbor_id, mood);
  return read ? RelationshipBars(mood) : 0;
}

// True when the announced text equals a waiting name, or starts with it and continues with a
// comma.
bool IsWaitingName(const std::string& announced, const std::vector<std::string>& waiting) {
  for (const std::string& name : waiting) {
    if (name == announced) return true;
    if (announced.size() > name.size() && announced.compare(0, name.size(), name) == 0 && announced[name.size()] == ',')
      return true;
  }
  return false;
}

// A relationship value that changed: stored, and its line made.
std::string RelationChangeLine(int32_t first, int32_t second, int32_t before, int32_t value, SimNamer name_of,
                               int64_t& change) {
  // The difference is taken in 64 bits so two extreme int32 values cannot overflow.
  change = static_cast<int64_t>(value) - before;
  return FormatString(ModText(kMsgNow2), name_of(first), name_of(second), SignedChange(change), value);
}

}  // namespace

SimEventsState& SimEvents() { return g_events; }

// ---- needs ----

std::vector<MemberNeedsReading> ReadMemberNeeds(const HouseholdIds& household) {
  std::vector<MemberNeedsReading> members;
  members.reserve(static_cast<size_t>(household.count));
  for (int32_t i = 0; i < household.count; ++i) {
    MemberNeedsReading m;
    m.id = household.ids[i];
    // Each motive keeps its own read flag; StepNeeds skips the slots that were not read.
    for (int32_t k = 0; k < kMotiveCountRead; ++k) m.motive_read[k] = ReadSimMotive(m.id, MotiveOrder[k], m.motive[k]);
    m.mood_bars = MoodBars(m.id, m.mood_read);
    members.push_back(m);
  }
  return members;
}

// For each member, updates the stored urgency of each motive and collects the newly urgent, newly
// low and met motives plus a mood swing, then emits at most one line of each kind; a member's
// first poll only takes stock.
void StepNeeds(const std::vector<MemberNeedsReading>& members, int32_t selected, SimEventsState& state, uint64_t now,
               SimNamer name_of, NarratedLines& out) {
  for (const MemberNeedsReading& m : members) {
    SimNeeds& needs = state.member_needs[m.id];
    const bool selected_sim = m.id == selected;
    std::vector<int32_t> urgent, low, met;
    NarratedLines repeats;
    for (int32_t k = 0; k < kMotiveCountRead; ++k) {
      if (!m.motive_read[k]) continue;
      const int32_t motive = MotiveOrder[k];
      // A member or motive seen for the first time starts at kFine through the map's default
      // value.
      int32_t& stored = needs.urgencies[motive];
      const int32_t before = stored;
      stored = NeedUrgency(before, m.motive[k]);
      // On the first poll the level is stored but nothing is said; an unchanged level is never
      // said.
      if (needs.known == 0 || stored == before) continue;
      // Any rise to urgent is news, but low is news only when coming from fine, so dropping from
      // urgent to low is silent.
      if (stored == kUrgent || (stored == kLow && before == kFine)) {
        const auto said = needs.said_times.find(motive);
        // Said again within a minute: the line is only kept, one motive per line, and said_times
        // stays at the first saying.
        if (said != needs.said_times.end() && now - said->second < kNeedRepeatMs) {
          repeats.push_back(Kept(FormatString(ModText(stored == kUrgent ? kMsgUrgentNeed : kMsgLowNeed),
                                              name_of(m.id), MotiveNames({motive}))));
        } else {
          needs.said_times[motive] = now;
          (stored == kUrgent ? urgent : low).push_back(motive);
        }
      } else if (stored == kFine) {
        // Back to fine from low or urgent.
        met.push_back(motive);
      }
    }
    bool mood_changed = false;
    if (m.mood_read) {
      // Mood with a lag: bars below 0 turn it bad, and it stays bad until the bars reach 1; bad
      // with 0 bars stays bad.
      const bool bad = needs.bad_mood != 0 ? m.mood_bars < 1 : m.mood_bars < 0;
      mood_changed = bad != (needs.bad_mood != 0);
      needs.bad_mood = bad ? 1 : 0;
    }
    // known is set after the mood step, so the first poll also seeds bad_mood without a line.
    if (needs.known == 0) {
      needs.known = 1;
      continue;
    }
    // Kept repeats are appended even when nothing new follows.
    out.insert(out.end(), repeats.begin(), repeats.end());
    if (urgent.empty() && low.empty() && met.empty() && !mood_changed) continue;
    const std::string name = name_of(m.id);
    if (!urgent.empty()) out.push_back(Important(NeedLine(kMsgUrgentNeed, kMsgUrgentNeeds, name, urgent)));
    if (!low.empty()) {
      std::string line = NeedLine(kMsgLowNeed, kMsgLowNeeds, name, low);
      // A low need is spoken as important only for the selected Sim; other members' low lines are
      // only kept.
      out.push_back(selected_sim ? Important(std::move(line)) : Kept(std::move(line)));
    }
    if (!met.empty()) out.push_back(Kept(FormatString(ModText(kMsgNeedMetAgain), name, MotiveNames(met))));
    if (mood_changed) {
      if (needs.bad_mood != 0) {
        std::string line = FormatString(ModText(kMsgBadMood2), name);
        out.push_back(selected_sim ? Important(std::move(line)) : Kept(std::move(line)));
      } else {
        out.push_back(Kept(FormatString(ModText(kMsgGoodMoodAgain), name)));
      }
    }
  }
}

// ---- money ----

MoneyReading ReadMoney() {
  MoneyReading money;
  // The move tool and the console are queried only when the funds could be read.
  money.funds_read = ReadFamilyFunds(money.funds);
  if (money.funds_read) {
    money.move_tool = IsMoveToolActive();
    money.console_open = CheatConsoleActive();
  }
  return money;
}

void StepMoney(const MoneyReading& money, SimEventsState& state, uint64_t now, NarratedLines& out) {
  if (!money.funds_read) return;
  // Purchases and sales in the move tool and money cheats are the player's own doing.
  if (state.money_baseline_done == 0 || money.move_tool || money.console_open) {
    state.money_seen = money.funds;
    state.money_said = money.funds;
    state.money_changed_at = 0;
    state.money_baseline_done = 1;
    return;
  }
  // Each new amount restarts the settle wait: 1000 falling to 950 and then 900 within 800 ms is
  // reported once as -100 after 900 has stood 800 ms.
  if (money.funds != state.money_seen) {
    state.money_seen = money.funds;
    state.money_changed_at = now;
    return;
  }
  // money_changed_at of 0 means no change is pending.
  if (state.money_changed_at == 0 || now - state.money_changed_at < kMoneySettleMs) return;
  state.money_changed_at = 0;
  const int64_t change = static_cast<int64_t>(money.funds) - state.money_said;
  state.money_said = money.funds;
  // Funds that returned to the last said amount produce no line.
  if (change == 0) return;
  out.push_back(Important(FormatString(ModText(kMsgLeft), MoneyChangeText(change), MoneyText(money.funds))));
}

// ---- room ----

RoomReading ReadSimRoom(uint32_t person) {
  RoomReading room;
  ObjectInfo info;
  room.readable = ReadObjectInfo(person, info);
  if (room.readable) {
    room.room = info.room;
    room.level = info.level;
    room.x = info.x;
    room.y = info.y;
  }
  return room;
}

void StepRoom(const RoomReading& room, SimEventsState& state, uint64_t now, SimNamer name_of, RoomNamer room_name,
              NarratedLines& out) {
  // No room (-1) or an unreadable Sim leaves every room field as it was.
  if (!room.readable || room.room == -1) return;
  // Any position change restarts the still timer used for the walking test below.
  if (room.x != state.last_x || room.y != state.last_y) {
    state.last_x = room.x;
    state.last_y = room.y;
    state.moved_at = now;
  }
  // Entering a new room restarts the stay timer and waits for the next poll; the first room ever
  // seen is marked as said, so the starting room is never announced.
  if (room.room != state.seen_room || room.level != state.seen_level) {
    const bool first_sighting = state.seen_room == -1;
    state.seen_room = room.room;
    state.seen_level = room.level;
    state.seen_room_since = now;
    if (first_sighting) {
      state.said_room = room.room;
      state.said_level = room.level;
    }
    return;
  }
  // Returning to the room last announced is silent.
  if (room.room == state.said_room && room.level == state.said_level) return;
  const uint64_t inside = now - state.seen_room_since;
  if (inside < kRoomStayMs) return;
  // Entered at 0 and still moving at 1500, it waits; standing still since 1000, at 1600 it has
  // been inside 1600 ms and still for 600 ms, so it is announced, and a Sim that keeps walking is
  // announced at 4000.
  if (now - state.moved_at < kStillMs && inside < kRoomWalkMs) return;
  state.said_room = room.room;
  state.said_level = room.level;
  const std::string name = room_name(room.room);
  // said_room is already updated, so a room without a name is skipped for good rather than
  // retried.
  if (!name.empty()) out.push_back(Plain(FormatString(ModText(kMsgNow), name_of(state.selected), name)));
}

// ---- actions ----

QueueReading ReadSimQueue(int32_t neighbor_id) {
  QueueReading queue;
  for (const ActionQueueEntry& entry : ReadActionQueue(neighbor_id)) {
    ActionReading a;
    a.text = QueueEntryText(entry);
    a.name = entry.name;
    a.active = entry.active != 0;
    a.by_player = entry.by_player != 0;
    a.priority = entry.priority;
    queue.entries.push_back(std::move(a));
  }
  queue.mood_bars = MoodBars(neighbor_id, queue.mood_read);
  return queue;
}

void StepActions(const QueueReading& queue, SimEventsState& state, uint64_t now, SimNamer name_of,
                 NarratedLines& out) {
  const ActionReading* current = nullptr;
  std::vector<std::string> waiting;
  for (const ActionReading& entry : queue.entries) {
    // The current action is the first active entry with text; waiting holds the names of the
    // player's inactive entries.
    if (entry.active && current == nullptr && !entry.text.empty()) current = &entry;
    if (entry.by_player && !entry.active) waiting.push_back(entry.name);
  }
  const std::string current_text = current != nullptr ? current->text : std::string();
  const bool current_by_player = current != nullptr && current->by_player;
  const std::string player_current = current_by_player ? current_text : std::string();

  if (state.actions_known != 0) {
    // Last poll's waiting names minus this poll's, one removal per match, so a duplicate that lost
    // one copy still counts as vanished.
    std::vector<std::string> vanished = state.waiting_names;
    for (const std::string& name : waiting) {
      const auto found = std::find(vanished.begin(), vanished.end(), name);
      if (found != vanished.end()) vanished.erase(found);
    }
    // The player's next waiting action became the current one: it did not vanish.
    if (!player_current.empty() && player_current != state.player_action && !vanished.empty())
      vanished.erase(vanished.begin());
    for (const std::string& name : vanished) {
      // Not reported while the lot is under 15 s old, nor for the pie choice made within 5 s.
      if (!g_pie_choice.empty() && name == g_pie_choice && now - g_pie_choice_time < kPieRefusalMs) continue;
      if (now - state.lot_time < kRefusalSettleMs) continue;
      // The refusal is worded as a bad mood only when the mood was read and the bars are negative.
      const bool bad_mood = queue.mood_read && queue.mood_bars < 0;
      out.push_back(Important(
          FormatString(ModText(bad_mood ? kMsgRefusesBadMood : kMsgWillNotDo), name_of(state.selected), name)));
    }
  }
  // Stored before the first-poll branch, so the first poll also seeds the waiting names.
  state.waiting_names = std::move(waiting);
  state.player_action = player_current;

  // The first poll seeds the current action as announced without a line; a finish is pending only
  // if something was running.
  if (state.actions_known == 0) {
    state.actions_known = 1;
    state.seen_action = current_text;
    state.announced_action = current_text;
    state.announced_by_player = current_by_player ? 1 : 0;
    state.finish_said = current_text.empty() ? 1 : 0;
    return;
  }
  // The hold timer restarts whenever the current text changes.
  if (current_text != state.seen_action) {
    state.seen_action = current_text;
    state.seen_action_since = now;
  }
  // queue_empty_since starts only when the queue has no entries at all, not just no current
  // action.
  if (!queue.entries.empty())
    state.queue_empty_since = 0;
  else if (state.queue_empty_since == 0)
    state.queue_empty_since = now;

  // With no current action, the finished line comes once, after the queue has been empty 1500 ms.
  if (current_text.empty()) {
    if (state.finish_said == 0 && !state.announced_action.empty() && state.queue_empty_since != 0 &&
        now - state.queue_empty_since >= kFinishedMs) {
      state.finish_said = 1;
      std::string line = FormatString(ModText(kMsgFinished), name_of(state.selected), state.announced_action);
      // Kept when the Sim chose the action itself or the player's recent pie choice did; the
      // player's other actions are spoken as plain.
      const bool own = state.announced_by_player == 0 || IsRecentPieChoice(state.announced_action, now);
      out.push_back(own ? Kept(std::move(line)) : Plain(std::move(line)));
      state.announced_action.clear();
    }
    return;
  }
  // A new action must hold 700 ms before it replaces the announced one.
  if (current_text == state.announced_action || now - state.seen_action_since < kActionHoldMs) return;

  const std::string name = name_of(state.selected);
  // Only a player action not yet reported as finished, and not a recent pie choice, gets a stopped
  // or finished line on being replaced.
  if (state.finish_said == 0 && state.announced_by_player != 0 && !state.announced_action.empty() &&
      !IsRecentPieChoice(state.announced_action, now)) {
    const bool requeued = IsWaitingName(state.announced_action, state.waiting_names);
    LogLine("action change: '%s' -> '%s' (priority %d, requeued %d)", state.announced_action.c_str(),
            current_text.c_str(), current->priority, requeued ? 1 : 0);
    // current is non-null here because current_text is not empty; requeued means stopped and
    // waiting, priority above 50 means stopped, otherwise the old action counts as finished.
    if (requeued || current->priority > kStoppingPriority) {
      out.push_back(Important(FormatString(ModText(requeued ? kMsgStoppedWaitsQueue : kMsgStopped), name,
                                           state.announced_action, current_text)));
    } else {
      out.push_back(Plain(FormatString(ModText(kMsgFinished), name, state.announced_action)));
    }
  }
  state.announced_action = current_text;
  state.announced_by_player = current_by_player ? 1 : 0;
  state.finish_said = 0;
  // The line shape differs for the player's action and the Sim's own.
  out.push_back(Plain(FormatString(ModText(current_by_player ? kMsgNameColonValue3 : kMsgOwn), name, current_text)));
}

// ---- relationships ----

std::vector<int32_t> OthersOnLot(int32_t selected) {
  std::vector<int32_t> others;
  for (uint32_t person : ListLotPersons()) {
    // Persons without a neighbour id (negative) and repeats are left out.
    const int32_t id = NeighborIdOfPerson(person);
    if (id >= 0 && id != selected && std::find(others.begin(), others.end(), id) == others.end())
      others.push_back(id);
  }
  return others;
}

std::vector<RelationReading> ReadRelationsToward(int32_t selected, const std::vector<int32_t>& others) {
  std::vector<RelationReading> toward;
  toward.reserve(others.size());
  for (int32_t other : others) {
    int32_t values[2] = {};
    // Only the first of the two values read is kept; an unreadable pair is skipped.
    if (ReadRelationship(selected, other, values)) toward.push_back({selected, other, values[0]});
  }
  return toward;
}

std::vector<std::pair<int32_t, int32_t>> RelationPairs(const std::vector<int32_t>& others,
                                                       const HouseholdIds& household, int32_t filter) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  // Filter below 2 reads no pairs; 2 keeps pairs with at least one household member; above 2 keeps
  // every pair.
  if (filter < 2) return pairs;
  for (size_t i = 0; i < others.size(); ++i) {
    for (size_t j = i + 1; j < others.size(); ++j) {
      const int32_t a = others[i];
      const int32_t b = others[j];
      const bool a_home = HouseholdHas(household, a);
      const bool b_home = HouseholdHas(household, b);
      if (filter == 2 && !a_home && !b_home) continue;
      // Others {4, 9} with 9 at home give (9, 4); two of the same kind give the smaller id first,
      // so the key is stable from poll to poll.
      if (a_home != b_home)
        pairs.emplace_back(a_home ? a : b, a_home ? b : a);
      else
        pairs.emplace_back(std::min(a, b), std::max(a, b));
    }
  }
  return pairs;
}

std::vector<RelationReading> ReadRelationPairs(const std::vector<int32_t>& others, const HouseholdIds& household,
                                               int32_t filter) {
  std::vector<RelationReading> read;
  for (const auto& [first, second] : RelationPairs(others, household, filter)) {
    int32_t values[2] = {};
    if (ReadRelationship(first, second, values)) read.push_back({first, second, values[0]});
  }
  return read;
}

// Keyed by the second Sim alone, since the first is always the selected Sim whose relations are
// read.
void StepRelations(const std::vector<RelationReading>& toward, bool baseline, int32_t filter, SimEventsState& state,
                   uint64_t now, SimNamer name_of, NarratedLines& out) {
  for (const RelationReading& r : toward) {
    const auto known = state.relation_values.find(r.second);
    // At baseline, or for a Sim not yet known, the value is stored silently.
    if (baseline || known == state.relation_values.end()) {
      state.relation_values[r.second] = r.value;
      continue;
    }
    if (known->second == r.value) continue;
    int64_t change = 0;
    std::string line = RelationChangeLine(r.first, r.second, known->second, r.value, name_of, change);
    known->second = r.value;
    // Small drifts are the game's daily decay; a social balloon or a jump is news.
    if (RecentSocialWith(r.first, now, kSocialWindowMs) || RecentSocialWith(r.second, now, kSocialWindowMs) ||
        std::llabs(change) > kLargeChange) {
      state.sim_event_times[r.first] = now;
      state.sim_event_times[r.second] = now;
      out.push_back(filter > 0 ? Plain(std::move(line)) : Kept(std::move(line)));
    } else {
      out.push_back(Kept(std::move(line)));
    }
  }
}

void StepRelationPairs(const std::vector<RelationReading>& pairs, bool baseline, int32_t filter,
                       SimEventsState& state, uint64_t now, SimNamer name_of, NarratedLines& out) {
  // Below 2 the pair memory is cleared, so raising the filter later starts with silent first
  // readings.
  if (filter < 2) {
    state.pair_values.clear();
    return;
  }
  for (const RelationReading& r : pairs) {
    const std::pair<int32_t, int32_t> key{r.first, r.second};
    const auto known = state.pair_values.find(key);
    if (baseline || known == state.pair_values.end()) {
      state.pair_values[key] = r.value;
      continue;
    }
    if (known->second == r.value) continue;
    int64_t change = 0;
    std::string line = RelationChangeLine(r.first, r.second, known->second, r.value, name_of, change);
    known->second = r.value;
    // Unlike StepRelations, the size of the change does not count here; only a recent balloon
    // makes a pair change news.
    if (RecentSocialWith(r.first, now, kSocialWindowMs) || RecentSocialWith(r.second, now, kSocialWindowMs)) {
      state.sim_event_times[r.first] = now;
      state.sim_event_times[r.second] = now;
      out.push_back(Plain(std::move(line)));
    } else {
      out.push_back(Kept(std::move(line)));
    }
  }
}

// ---- the pollers ----

void NarrateNeeds(int32_t selected, uint64_t now) {
  if (!Due(g_events.needs_polled, now, kNeedsPollMs)) return;
  NarratedLines lines;
  // Every family member is polled, not only the selected Sim.
  StepNeeds(ReadMemberNeeds(FamilyMemberIds()), selected, g_events, now, &SimSpokenName, lines);
  SayLines(lines);
}

void NarrateRoomChange(uint32_t person, uint64_t now) {
  if (!Due(g_events.room_polled, now, kRoomPollMs)) return;
  NarratedLines lines;
  StepRoom(ReadSimRoom(person), g_events, now, &SimSpokenName, &SimRoomName, lines);
  SayLines(lines);
}

void NarrateActionQueue(uint64_t now) {
  if (!Due(g_events.actions_polled, now, kActionsPollMs)) return;
  NarratedLines lines;
  StepActions(ReadSimQueue(g_events.selected), g_events, now, &SimSpokenName, lines);
  SayLines(lines);
}

void NarrateRelationships(uint64_t now) {
  // relations_polled of 0 means never polled; ResetSelectedSimFields zeroes it, so a new selection
  // starts with a silent baseline.
  if (g_events.relations_polled != 0 && now - g_events.relations_polled < kRelationsPollMs) return;
  const bool baseline = g_events.relations_polled == 0;
  g_events.relations_polled = now;
  const std::vector<int32_t> others = OthersOnLot(g_events.selected);
  NarratedLines lines;
  StepRelations(ReadRelationsToward(g_events.selected, others), baseline, ReadSocialFilter(), g_events, now,
                &SimSpokenName, lines);
  SayLines(lines);
  // The pairs share this poll's timer and baseline flag, but read the social filter again.
  RelationshipChangesOf(now, baseline, others);
}

void RelationshipChangesOf(uint64_t now, bool baseline, const std::vector<int32_t>& others) {
  const int32_t filter = ReadSocialFilter();
  const std::vector<RelationReading> pairs =
      filter < 2 ? std::vector<RelationReading>() : ReadRelationPairs(others, FamilyMemberIds(), filter);
  NarratedLines lines;
  StepRelationPairs(pairs, baseline, filter, g_events, now, &SimSpokenName, lines);
  SayLines(lines);
}

void NarratorEventsTick() {
  const uint64_t now = NowMs();
  // The raw identity: a lot the narrator keeps under a new identity starts afresh here.
  const uint32_t lot = LotObjectsFingerprint();
  // A new lot swaps in a default state; lot and lot_time are set afterwards, and lot_time drives
  // the refusal settle wait.
  if (lot != g_events.lot) {
    {
      SimEventsState fresh;
      std::swap(g_events, fresh);
    }
    g_events.lot = lot;
    g_events.lot_time = now;
  }
  // A fingerprint of 0 means no lot, so nothing is polled.
  if (lot == 0) return;
  const int32_t selected = SelectedSimNeighborId();
  // selected starts at -2, so the first tick on a lot always runs the per-Sim reset; needs and
  // money are kept across selections.
  if (selected != g_events.selected) ResetSelectedSimFields(selected);
  NarrateNeeds(selected, now);
  // Money is polled even while no Sim is selected.
  if (Due(g_events.money_polled, now, kMoneyPollMs)) {
    NarratedLines lines;
    StepMoney(ReadMoney(), g_events, now, lines);
    SayLines(lines);
  }
  if (selected < 0) return;
  // The person list is walked only when one of its pollers is due.
  const bool due = now - g_events.room_polled >= kRoomPollMs || now - g_events.actions_polled >= kActionsPollMs ||
                   g_events.relations_polled == 0 || now - g_events.relations_polled >= kRelationsPollMs;
  if (!due) return;
  const uint32_t person = SelectedPerson();
  // No person object for the selected Sim: none of the three pollers run.
  if (person == 0) return;
  NarrateRoomChange(person, now);
  NarrateActionQueue(now);
  NarrateRelationships(now);
}

void NotePieMenuChoice(const std::string& text) {
  g_pie_choice = text;
  g_pie_choice_time = NowMs();
}

bool IsRecentPieChoice(const std::string& action, uint64_t now) {
  // False once 60 s have passed; otherwise true for the exact choice or the choice followed by a
  // comma.
  if (g_pie_choice.empty() || now - g_pie_choice_time >= kPieRecentMs) return false;
  if (action == g_pie_choice) return true;
  return action.size() > g_pie_choice.size() && action.compare(0, g_pie_choice.size(), g_pie_choice) == 0 &&
         action[g_pie_choice.size()] == ',';
}

void NoteRelationshipBalloon(int32_t neighbor_id, uint64_t now) {
  // Negative ids are ignored.
  if (neighbor_id >= 0) g_relationship_balloon_times[neighbor_id] = now;
}

bool RecentSocialWith(int32_t neighbor_id, uint64_t at, uint64_t back_ms) {
  return TimeIn(g_relationship_balloon_times, neighbor_id, at, back_ms);
}

bool SimEventSince(int32_t neighbor_id, uint64_t at, uint64_t back_ms) {
  return TimeIn(g_events.sim_event_times, neighbor_id, at, back_ms);
}

// Clears only g_events; the pie choice and balloon times outlive this reset.
void ResetSimEvents() {
  SimEventsState fresh;
  std::swap(g_events, fresh);
}

// Only the room, action and relationship tracking restarts; lot, money, needs and sim_event_times
// stay, and finish_said of 1 means no finish is pending.
void ResetSelectedSimFields(int32_t selected) {
  SimEventsState& s = g_events;
  s.selected = selected;
  s.seen_room = -1;
  s.said_room = -1;
  s.seen_level = 0;
  s.said_level = 0;
  s.seen_room_since = 0;
  s.moved_at = 0;
  s.room_polled = 0;
  s.actions_polled = 0;
  s.seen_action_since = 0;
  s.queue_empty_since = 0;
  s.relations_polled = 0;
  s.actions_known = 0;
  s.seen_action.clear();
  s.announced_action.clear();
  s.finish_said = 1;
  s.relation_values.clear();
  s.pair_values.clear();
}

// An empty cached name is spoken as the unnamed text.
std::string SimSpokenName(int32_t neighbor_id) {
  std::string name = NeighborNameCached(neighbor_id);
  return name.empty() ? ModText(kMsgUnnamed) : name;
}

std::string SimRoomName(int32_t room_id) {
  if (room_id < 0) return {};
  // The room list is rebuilt from the lot's objects on each call.
  return RoomNameById(BuildLotRooms(ListLotObjects()), room_id);
}

std::string MotiveNames(const std::vector<int32_t>& motives) {
  std::string names;
  for (int32_t motive : motives) {
    // Falls back to the hunger word for a motive not listed in kMotiveWords.
    MessageId word = kMsgHunger;
    for (const MotiveWord& row : kMotiveWords)
      if (row.motive == motive) word = row.word;
    if (!names.empty()) names += ", ";
    names += ModText(word);
  }
  return names;
}

// Urgent below -70 and held down to -60, low below -30 and held down to -20; from urgent, -65
// stays urgent and -55 drops to low, while from low, -25 stays low and -15 is fine.
int32_t NeedUrgency(int32_t previous, int32_t value) {
  if (value < -70 || (value < -60 && previous == kUrgent)) return kUrgent;
  if (value < -30 || (value < -20 && previous > kFine)) return kLow;
  return kFine;
}

std::string DescribeSimActivity() {
  const int32_t id = SelectedSimNeighborId();
  const uint32_t person = SelectedPerson();
  if (id < 0 || person == 0) return ModText(kMsgNoSimSelected);
  std::string line = SimSpokenName(id);
  ObjectInfo info;
  if (ReadObjectInfo(person, info)) {
    const std::string room = SimRoomName(info.room);
    if (!room.empty()) line += ", " + FormatString(ModText(kMsgInName), room);
  }
  const std::vector<ActionQueueEntry> queue = ReadActionQueue(id);
  if (queue.empty()) line += std::string(", ") + ModText(kMsgDoingNothing);
  for (size_t i = 0; i < queue.size(); ++i) {
    const std::string text = QueueEntryText(queue[i]);
    line += ", " + (i == 0 ? text : FormatString(ModText(kMsgThenName), text));
  }
  std::vector<int32_t> urgent, low;
  // The status sentence uses the plain thresholds without the lag NeedUrgency keeps.
  for (int32_t motive : MotiveOrder) {
    int32_t value = 0;
    if (!ReadSimMotive(id, motive, value)) continue;
    if (value < -70)
      urgent.push_back(motive);
    else if (value < -30)
      low.push_back(motive);
  }
  if (!urgent.empty())
    line += "; " + FormatString(ModText(urgent.size() == 1 ? kMsgUrgentNeed2 : kMsgUrgentNeeds2), MotiveNames(urgent));
  if (!low.empty()) line += "; " + FormatString(ModText(low.size() == 1 ? kMsgLowNeed2 : kMsgLowNeeds2), MotiveNames(low));
  if (urgent.empty() && low.empty()) line += std::string("; ") + ModText(kMsgNeedsFine);
  bool mood_read = false;
  const int32_t bars = MoodBars(id, mood_read);
  if (mood_read) {
    const char* mood = ModText(kMsgMood);
    // Positive bars are read as green, negative bars as red with their magnitude, and zero as
    // neutral.
    if (bars >= 1)
      line += "; " + FormatString(ModText(kMsgNameBarsGreen), mood, bars);
    else if (bars == 0)
      line += "; " + FormatString(ModText(kMsgNeutral), mood);
    else
      line += "; " + FormatString(ModText(kMsgNameBarsRed), mood, -bars);
  }
  return line;
}

void SpeakSimStatus() {
  // On a lot means the live view with an object module found.
  const bool on_lot = IsLiveView() && FindObjectModule() != 0;
  Speak(on_lot ? DescribeSimActivity() : std::string(ModText(kMsgNotLot)), false);
}

// Restores load-time values of what ResetSimEvents keeps.
void ClearSimEventMemory() {
  g_pie_choice.clear();
  g_pie_choice_time = 0;
  g_relationship_balloon_times.clear();
}
