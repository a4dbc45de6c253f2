/*
 * Turns what happens on the lot into narrated lines: visitors arriving and leaving, new bills,
 * honks and objects taken away. Visitors and bills are polled, each at its own rate, while sounds
 * and taken objects arrive as events. Each poller's reader fills a record, its step compares that
 * record with the memory in NarratorState and the time, and SayLines speaks what comes out.
 * Visitors and bills first take stock: on the first poll after a reset, and for 8 s after arriving
 * on a lot, whatever is already there is only recorded. The trip flag lives outside NarratorState,
 * so ResetNarrator does not clear it.
 */
#include "mod/narrator/lot_events.h"

#include <algorithm>
#include <map>
#include <utility>

#include "mod/core/clock.h"
#include "mod/core/log.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/object_names.h"
#include "mod/game/objects/objects.h"

namespace {

constexpr uint64_t kVisitorPollMs = 100;
constexpr uint64_t kBillPollMs = 1000;
// A new lot's people and bills are taken as known this long after arriving.
constexpr uint64_t kSettleOnLotMs = 8000;
// A new visitor waits this long before being announced, so the game has time to give it a name.
constexpr uint64_t kArrivalWaitMs = 1000;
// The burglar's title needs the game a moment longer.
constexpr uint64_t kRoleArrivalWaitMs = 5000;
// A visitor still without a name after this long is marked said with no line spoken.
constexpr uint64_t kNamelessGiveUpMs = 10000;
// The mailbox counts as quiet after this long without a new bill.
constexpr uint64_t kBillsQuietMs = 3000;
// A second honk of the same kind within this time is not spoken.
constexpr uint64_t kHonkHoldMs = 20000;

// Compared as a prefix of the definition name; the two marks below are found anywhere in it.
constexpr const char* kPizzaPrefix = "NPC Pizza Dude";
constexpr const char* kBillsDefinition = "Bills";
constexpr const char* kVacationMark = "Vacation";
constexpr const char* kTaxiMark = "Taxi";

// Kept as a namespace global rather than in NarratorState, which is why a reset does not touch it.
uint8_t g_on_trip = 0;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Unreadable entries are skipped because their id is left at 0 and could match a real id.
const SeenPerson* FindSeen(const std::vector<SeenPerson>& seen, int32_t id) {
  for (const SeenPerson& s : seen)
    if (s.readable && s.id == id) return &s;
  return nullptr;
}

// A visitor still listed whose record could not be read this time keeps its place.
const std::pair<const int32_t, VisitorRecord>* OldRecordOf(const std::map<int32_t, VisitorRecord>& visitors,
                                                           uint32_t object) {
  // The id could not be read, so the record is found by its object pointer; the first match wins.
  for (const auto& entry : visitors)
    if (entry.second.object == object) return &entry;
  return nullptr;
}

// The checks run in this order, so a ghost is never treated as the Reaper's visit, as pizza or as
// a burglar. Only the ghost line and the plain arrival are not important. A role name goes before
// the line, so a title "Burglar" gives "Burglar " followed by the arrival text.
NarratedLine ArrivalLine(const VisitorRecord& r) {
  if (r.ghost != 0) return {FormatString(ModText(kMsgGhostAppeared), r.name), false};
  if (!r.came_for.empty()) return {FormatString(ModText(kMsgHasCome), r.name, r.came_for), true};
  std::string arrived = FormatString(ModText(kMsgArrived), r.name);
  if (r.pizza != 0) return {arrived + ". " + ModText(kMsgGreetHimGet), true};
  if (!r.role_name.empty()) return {r.role_name + " " + arrived, true};
  return {std::move(arrived), false};
}

}  // namespace

// The name is read only for a visitor that is new or not yet announced. The other fields are read
// only for new visitors, because StepVisitors copies them only into new records.
std::vector<SeenPerson> ReadVisitors(const HouseholdIds& household, const NarratorState& state) {
  std::vector<SeenPerson> seen;
  for (uint32_t person : ListLotPersons()) {
    if (HouseholdHas(household, NeighborIdOfPerson(person))) continue;
    SeenPerson s;
    s.object = person;
    ObjectInfo info;
    s.readable = ReadObjectInfo(person, info);
    if (s.readable) {
      s.id = info.id;
      const auto known = state.visitors.find(info.id);
      const bool is_new = known == state.visitors.end();
      if (is_new || known->second.said == 0) s.name = TrimSpaces(ObjectGameName(info));
      if (is_new) {
        s.role_name = TrimSpaces(PersonStringName(person));
        // rfind with position 0 works as a starts-with test.
        s.pizza = ObjectDefinitionName(info).rfind(kPizzaPrefix, 0) == 0;
        s.ghost = IsUrnGhost(person);
        s.came_for = TrimSpaces(ReaperTarget(person));
      }
    }
    seen.push_back(std::move(s));
  }
  return seen;
}

// Builds a new map from the people seen in this poll. Anyone missing from it has left.
void StepVisitors(const std::vector<SeenPerson>& seen, NarratorState& state, uint64_t now, NarratedLines& out) {
  std::map<int32_t, VisitorRecord> present;
  // For example, with lot_time 1000 and now 5000 the gap is 4000, which is under 8000, so the
  // visitor is recorded as already said and is never announced.
  const bool taking_stock = state.visitors_baseline_done == 0 || now - state.lot_time < kSettleOnLotMs;
  for (const SeenPerson& s : seen) {
    if (!s.readable) {
      // Keeps the old record, so a person who cannot be read this time is not taken as leaving.
      if (const auto* old = OldRecordOf(state.visitors, s.object)) present.insert(*old);
      continue;
    }
    const auto old = state.visitors.find(s.id);
    if (old != state.visitors.end()) {
      // A known visitor keeps its record unchanged, including first_seen and said.
      present.emplace(s.id, old->second);
      continue;
    }
    VisitorRecord r;
    r.object = s.object;
    r.name = s.name;
    r.ghost = s.ghost ? 1 : 0;
    r.came_for = s.came_for;
    r.role_name = s.role_name;
    r.pizza = s.pizza ? 1 : 0;
    r.first_seen = now;
    r.said = taking_stock ? 1 : 0;
    present.emplace(s.id, std::move(r));
  }

  for (auto& [id, r] : present) {
    if (r.said != 0) continue;
    const uint64_t waited = now - r.first_seen;
    // A titled visitor waits 5 s. With first_seen 10000 and now 13000 it has waited 3000, so it
    // waits again.
    if (waited < (r.role_name.empty() ? kArrivalWaitMs : kRoleArrivalWaitMs)) continue;
    const SeenPerson* now_seen = FindSeen(seen, id);
    // Takes the latest name read, since the name may have been empty when the visitor was first
    // seen.
    if (now_seen != nullptr && !now_seen->name.empty()) r.name = now_seen->name;
    if (r.name.empty() && waited < kNamelessGiveUpMs) continue;
    r.said = 1;
    if (!r.name.empty()) out.push_back(ArrivalLine(r));
  }

  // A departure is spoken only for a record that was said and has a name. This includes people
  // recorded while taking stock, but not visitors given up without a name.
  for (const auto& [id, r] : state.visitors) {
    if (present.count(id) != 0 || r.said == 0 || r.name.empty()) continue;
    out.push_back({FormatString(ModText(r.ghost != 0 ? kMsgGhostWentAway : kMsgLeft3), r.name), false});
  }
  state.visitors = std::move(present);
  state.visitors_baseline_done = 1;
}

std::set<int32_t> ReadBills() {
  std::set<int32_t> bills;
  for (const ObjectInfo& info : ListLotObjects())
    if (ObjectDefinitionName(info) == kBillsDefinition) bills.insert(info.id);
  return bills;
}

// Each new bill restarts the wait, and the count is spoken after a full quiet spell. For example,
// two bills appear at 20000; the polls at 21000 and 22000 find nothing new, and at 23000 the 3000
// ms have passed, so "2" is spoken. If the bills are gone by then, nothing is said.
void StepBills(const std::set<int32_t>& bills, NarratorState& state, uint64_t now, NarratedLines& out) {
  const bool new_bill = std::any_of(bills.begin(), bills.end(),
                                    [&](int32_t id) { return state.known_bills.count(id) == 0; });
  if (new_bill && state.bills_baseline_done != 0 && now - state.lot_time >= kSettleOnLotMs)
    state.bills_pending_since = now;
  if (state.bills_pending_since != 0 && !new_bill && now - state.bills_pending_since >= kBillsQuietMs) {
    state.bills_pending_since = 0;
    if (!bills.empty())
      out.push_back({FormatString(ModText(kMsgBillsHaveComeUnpaid), static_cast<int32_t>(bills.size())), false});
  }
  state.known_bills = bills;
  state.bills_baseline_done = 1;
}

// The hold is checked before anything else, so the vacation van is held too. It is spoken even
// during a trip.
void StepSound(const SoundEvent& event, const std::string& definition, bool on_trip, NarratorState& state,
               uint64_t now, NarratedLines& out) {
  // One hold per kind: the carpool, the taxi and the vacation van share kind 0.
  const auto said = state.sound_times.find(event.kind);
  if (said != state.sound_times.end() && now - said->second < kHonkHoldMs) return;
  if (Contains(definition, kVacationMark)) {
    state.sound_times[event.kind] = now;
    out.push_back({ModText(kMsgVacationVanHonking), true});
    return;
  }
  const bool taxi = Contains(definition, kTaxiMark);
  // A non-taxi honk during a trip is only logged and does not start the hold.
  if (!taxi && on_trip) {
    LogLine("sound '%s' from #%d (%s): on a trip, traffic, not said", event.name.c_str(), event.object_id,
            definition.c_str());
    return;
  }
  state.sound_times[event.kind] = now;
  // Chosen by definition for a taxi, otherwise by kind; the carpool line is the fallback.
  MessageId line = kMsgCarpoolHonking;
  if (taxi)
    line = kMsgTaxiHonking;
  else if (event.kind == kHonkSchoolBus)
    line = kMsgSchoolBusHonking;
  else if (event.kind == kHonkPolice)
    line = kMsgPoliceCarHonking;
  LogLine("sound '%s' from #%d: %s", event.name.c_str(), event.object_id, ModText(line));
  out.push_back({ModText(line), true});
}

// The line is always important; the value is added only when it is at least 1.
NarratedLine ObjectGoneLine(const ObjectGoneEvent& event) {
  const std::string taker = TrimSpaces(event.taker);
  const std::string object = TrimSpaces(event.name);
  const bool worth = event.value >= 1;
  if (!taker.empty()) {
    return {worth ? FormatString(ModText(kMsgTookWorth), taker, object, MoneyText(event.value))
                  : FormatString(ModText(kMsgTook), taker, object),
            true};
  }
  return {worth ? FormatString(ModText(kMsgGoneWorth), object, MoneyText(event.value))
                : FormatString(ModText(kMsgGone), object),
          true};
}

void NarrateVisitors(const HouseholdIds& household) {
  NarratorState& state = Narration();
  const uint64_t now = NowMs();
  // A polled time of 0 makes the first call run at once. The time is stored before the household
  // check, so an empty household also waits out the interval.
  if (now - state.visitors_polled < kVisitorPollMs) return;
  state.visitors_polled = now;
  if (household.count == 0) return;
  NarratedLines lines;
  StepVisitors(ReadVisitors(household, state), state, now, lines);
  SayLines(lines);
}

void NarrateBills() {
  NarratorState& state = Narration();
  const uint64_t now = NowMs();
  if (now - state.bills_polled < kBillPollMs) return;
  state.bills_polled = now;
  NarratedLines lines;
  StepBills(ReadBills(), state, now, lines);
  SayLines(lines);
}

void NarrateSound(const SoundEvent& event) {
  ObjectInfo info;
  // An unreadable object gives an empty definition, which matches neither mark, so the kind alone
  // picks the line.
  const std::string definition =
      ReadObjectInfo(ObjectById(event.object_id), info) ? ObjectDefinitionName(info) : std::string();
  NarratedLines lines;
  StepSound(event, definition, OnTrip(), Narration(), NowMs(), lines);
  SayLines(lines);
}

void NarrateObjectGone(const ObjectGoneEvent& event) {
  // Spoken through Narrate directly, so the line is never only kept.
  const NarratedLine line = ObjectGoneLine(event);
  Narrate(line.text, line.important);
}

bool OnTrip() { return g_on_trip != 0; }
void SetOnTrip(bool on_trip) { g_on_trip = on_trip ? 1 : 0; }
