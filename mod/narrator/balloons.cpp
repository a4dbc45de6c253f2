/*
 * Turns the game's speech and thought balloons into narrated lines. BalloonWords finds the table
 * row by group and icon range and words the icon by the row's form. NarrateBalloon builds a
 * BalloonSubject from the object, its household and, for filter 2, the other party, then
 * StepBalloon decides whether to speak, applying repeat windows kept in NarratorState and putting
 * relationship-change lines in delayed_lines. NarrateBalloons shares action-queue reads across one
 * batch through a per-tick cache, and FlushDelayedLines later speaks or silences the deferred
 * lines once their hold runs out. The nameless form of each object's last balloon is kept with its
 * balloon state for LastBalloonWords.
 */
#include "mod/narrator/balloons.h"

#include <iterator>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "mod/core/clock.h"
#include "mod/core/log.h"
#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/object_names.h"
#include "mod/game/objects/objects.h"
#include "mod/narrator/sim_events.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/people/sim_data.h"

namespace {

constexpr int32_t kGroupTopic = 2;
constexpr int32_t kGroupMotive = 3;
constexpr int32_t kGroupAttraction = 4;
constexpr int32_t kGroupSocial = 6;
constexpr int32_t kGroupPerson = 7;
constexpr int32_t kGroupRoute = 8;
constexpr int32_t kGroupProgress = 9;
constexpr int32_t kGroupMagic = 10;
constexpr int32_t kFirstRelationshipIcon = 15;
constexpr int32_t kLastRelationshipIcon = 18;
// Upper icon bound of the person row; with the lowest int32 as its first icon, that row matches
// every icon of its group.
constexpr int32_t kAnyIcon = std::numeric_limits<int32_t>::max();

// Repeats held back: the same object and tree, the same line over one object (a
// Sim, anything else), the same line over any object.
constexpr uint64_t kSameTreeMs = 30000;
constexpr uint64_t kSameLineSimMs = 15000;
constexpr uint64_t kSameLineObjectMs = 60000;
constexpr uint64_t kSameLineAnyMs = 5000;
// A relationship line waits this long for the relationship poll's own line, which
// may have been said up to kDelayedLookBackMs before the balloon.
constexpr uint64_t kDelayedHoldMs = 1500;
constexpr uint64_t kDelayedLookBackMs = 500;

constexpr MessageId kTopicWords[] = {kMsgTravel,   kMsgMoney,    kMsgPolitics,  kMsgThe60s, kMsgWeather,
                                     kMsgSports,   kMsgMusic,    kMsgOutdoors,  kMsgToys,   kMsgAliens,
                                     kMsgPets,     kMsgSchool,   kMsgExercise,  kMsgFood,   kMsgParties,
                                     kMsgStyle,    kMsgHollywood, kMsgTechnology, kMsgRomance};
constexpr MessageId kCareerWords[] = {kMsgBusiness,  kMsgEntertainment, kMsgLawEnforcement, kMsgCrime,
                                      kMsgMedicine,  kMsgMilitary,      kMsgPolitics2,      kMsgSports2,
                                      kMsgScience,   kMsgExtremeSports, kMsgMusic2,         kMsgSlacker,
                                      kMsgParanormal, kMsgJournalism,   kMsgHacker,         kMsgUnemployed};
constexpr MessageId kBoredWords[] = {kMsgBored};
constexpr MessageId kBadMoodWords[] = {kMsgBadMood};
constexpr MessageId kHungerBladderWords[] = {kMsgHunger, kMsgBladder};
constexpr MessageId kHygieneToFunWords[] = {kMsgHygiene, kMsgEnergy, kMsgComfort, kMsgFun};
constexpr MessageId kSocialWords[] = {kMsgSocial};
constexpr MessageId kRoomWords[] = {kMsgRoom2};
constexpr MessageId kAttractionWords[] = {kMsgRomance2, kMsgFriends2};
constexpr MessageId kFeelingWords[] = {kMsgHate, kMsgStress, kMsgSurprise, kMsgIdea,     kMsgLove,
                                       kMsgDrunk, kMsgHurt,  kMsgBadSmell, kMsgFlies};
constexpr MessageId kInteractionWords[] = {kMsgHug,    kMsgGiveGift, kMsgGiveBackRub, kMsgCheerUp,
                                           kMsgEntertain, kMsgTickle, kMsgBrag,       kMsgSlap,
                                           kMsgScare,  kMsgTease,    kMsgAttack};
constexpr MessageId kSocialOutcomeWords[] = {kMsgNeedsChair,      kMsgUse,          kMsgCantGet3,
                                             kMsgRelationshipUpLot, kMsgRelationshipUp, kMsgRelationshipDown,
                                             kMsgRelationshipDownLot, kMsgPizza};
constexpr MessageId kWallFriendsRomanceWords[] = {kMsgWallWay, kMsgFriends2, kMsgRomance2};
constexpr MessageId kFameWords[] = {kMsgCrush, kMsgFameUpLot, kMsgFameUp, kMsgFameDown, kMsgFameDownLot};
constexpr MessageId kRouteWords[] = {kMsgNoChairFound, kMsgNoDoorFound, kMsgWallWay, kMsgGroundNotLevel,
                                     kMsgNoPoolLadder};
constexpr MessageId kMagicWords[] = {kMsgMagic};

// N comes from the array itself, so a row's word count always matches its words; rows without a
// format get kNoBalloonFormat.
template <size_t N>
constexpr BalloonWordsRow Row(int32_t group, int32_t first, int32_t last, BalloonWordsForm form,
                              const MessageId (&words)[N], int32_t format = kNoBalloonFormat) {
  return {group, first, last, form, format, words, static_cast<int32_t>(N)};
}
constexpr BalloonWordsRow Progress(int32_t first, int32_t format) {
  // Ten icons per row and no words: the percent is formatted from the icon, so icon 13 in the row
  // starting at 10 gives (13 % 10) * 10 = 30.
  return {kGroupProgress, first, first + 9, BalloonWordsForm::kProgress, format, nullptr, 0};
}

std::string WordAt(const BalloonWordsRow& row, int32_t index) {
  // Empty when the index falls outside the row's words or the row has none; an empty result later
  // counts as a balloon with no words.
  return index >= 0 && index < row.word_count && row.words != nullptr ? ModText(row.words[index]) : std::string();
}

std::string SubjectName(const ObjectInfo& info) {
  // Persons are named by their game name, anything else by its display name, trimmed either way.
  return TrimSpaces(info.is_person ? ObjectGameName(info) : ObjectDisplayName(info));
}

template <class Map, class Key>
bool HeldWithin(const Map& map, const Key& key, uint64_t now, uint64_t window_ms) {
  const auto found = map.find(key);
  // Held when the key was recorded less than window_ms ago: recorded at 10000, asked at 24000 with
  // a 15000 window, the gap 14000 holds it back.
  return found != map.end() && now - found->second < window_ms;
}

bool TargetsAny(const std::vector<ActionQueueEntry>& entries, const std::string& name) {
  // Only active entries with a non-empty target equal to the name count.
  for (const ActionQueueEntry& entry : entries)
    if (entry.active != 0 && !entry.target.empty() && entry.target == name) return true;
  return false;
}

// The action queues the social check read while a tick words its balloons, by
// neighbour id: at a party every visitor's balloon asks for the whole household's
// queues, each read several guarded game calls. Open only inside NarrateBalloons,
// emptied when it ends and by the narrator's reset; a balloon worded on its own
// reads afresh.
struct TickQueues {
  bool open = false;
  std::map<int32_t, std::vector<ActionQueueEntry>> read;
};
// One cache for the whole process, opened and cleared by NarrateBalloons and cleared by
// ForgetBalloonQueueReads.
TickQueues g_tick_queues;

const std::vector<ActionQueueEntry>& QueueOf(int32_t neighbor_id, std::vector<ActionQueueEntry>& scratch) {
  // Outside a tick the queue is read into the caller's scratch and a reference to it is returned,
  // so one result must be used up before the next call with the same scratch.
  if (!g_tick_queues.open) {
    scratch = ReadActionQueue(neighbor_id);
    return scratch;
  }
  // A neighbour's queue is read only on its first request in the tick; an empty or failed read is
  // kept for the rest of the tick too.
  const auto [it, fresh] = g_tick_queues.read.try_emplace(neighbor_id);
  if (fresh) it->second = ReadActionQueue(neighbor_id);
  return it->second;
}

}  // namespace

// BalloonWords walks these rows in order and the first whose group and icon range hold the icon
// wins; the person row spans every icon of its group.
constexpr BalloonWordsRow BalloonWordsTable[] = {
    Row(kGroupTopic, 0, 56, BalloonWordsForm::kTopic, kTopicWords),
    Row(kGroupTopic, 57, 72, BalloonWordsForm::kWork, kCareerWords, kMsgWork),
    Row(kGroupTopic, 73, 73, BalloonWordsForm::kSame, kBoredWords),
    Row(kGroupTopic, 74, 75, BalloonWordsForm::kSame, kBadMoodWords),
    Row(kGroupMotive, 0, 1, BalloonWordsForm::kEach, kHungerBladderWords),
    Row(kGroupMotive, 3, 6, BalloonWordsForm::kEach, kHygieneToFunWords),
    Row(kGroupMotive, 10, 10, BalloonWordsForm::kEach, kSocialWords),
    Row(kGroupMotive, 13, 13, BalloonWordsForm::kEach, kRoomWords),
    Row(kGroupAttraction, 0, 1, BalloonWordsForm::kEach, kAttractionWords),
    Row(5, 0, 8, BalloonWordsForm::kEach, kFeelingWords),
    Row(kGroupSocial, 1, 11, BalloonWordsForm::kEach, kInteractionWords),
    Row(kGroupSocial, 12, 19, BalloonWordsForm::kEach, kSocialOutcomeWords),
    Row(kGroupSocial, 29, 31, BalloonWordsForm::kEach, kWallFriendsRomanceWords),
    Row(kGroupSocial, 33, 37, BalloonWordsForm::kEach, kFameWords),
    {kGroupPerson, std::numeric_limits<int32_t>::min(), kAnyIcon, BalloonWordsForm::kName, kNoBalloonFormat, nullptr,
     0},
    Row(kGroupRoute, 0, 4, BalloonWordsForm::kEach, kRouteWords),
    Progress(0, kMsgSkillPercent),
    Progress(10, kMsgRepairPercent),
    Progress(20, kMsgInterestPercent),
    Row(kGroupMagic, 0, 2, BalloonWordsForm::kSame, kMagicWords),
};
const int32_t kBalloonWordsRows = static_cast<int32_t>(std::size(BalloonWordsTable));
// Checked while compiling: a row whose icon range needs more words than it has stops the build.
static_assert(BalloonRowsHaveTheirWords(BalloonWordsTable, std::size(BalloonWordsTable)),
              "a row's icons outrun its words");

std::string BalloonRowWords(const BalloonWordsRow& row, const BalloonEvent& event) {
  const int32_t index = BalloonWordIndex(row, event.icon);
  switch (row.form) {
    case BalloonWordsForm::kEach:
    case BalloonWordsForm::kTopic:
    case BalloonWordsForm::kSame: return WordAt(row, index);
    case BalloonWordsForm::kWork: {
      const std::string word = WordAt(row, index);
      // A work word is wrapped in the row's format only when there is a word, so an unknown icon
      // stays empty.
      return word.empty() ? word : FormatString(ModText(row.format), word);
    }
    case BalloonWordsForm::kProgress: return FormatString(ModText(row.format), (event.icon % 10) * 10);
    case BalloonWordsForm::kName:
      // A negative second index names the object with the id person_index; otherwise the cached
      // neighbour name of second_index is used.
      return event.second_index < 0 ? BalloonObjectName(event.person_index) : NeighborNameCached(event.second_index);
  }
  return {};
}

std::string BalloonWords(const BalloonEvent& event) {
  for (const BalloonWordsRow& row : BalloonWordsTable)
    if (row.group == event.group && event.icon >= row.first_icon && event.icon <= row.last_icon)
      return BalloonRowWords(row, event);
  // No row matched: the empty result makes NarrateBalloon log the balloon as having no words.
  return {};
}

// A balloon flagged important counts as a route failure whatever its group.
bool IsRouteFailure(const BalloonEvent& event) { return event.important != 0 || event.group == kGroupRoute; }

bool IsConversationBalloon(const BalloonEvent& event) {
  return event.kind == kBalloonSays || event.group == kGroupTopic || event.group == kGroupAttraction ||
         event.group == kGroupSocial || event.group == kGroupMagic;
}

bool IsRelationshipChangeBalloon(const BalloonEvent& event) {
  // Social icons 15 to 18 are the relationship changes whose lines StepBalloon defers.
  return event.group == kGroupSocial && event.icon >= kFirstRelationshipIcon && event.icon <= kLastRelationshipIcon;
}

std::string BalloonObjectName(int32_t object_id) {
  ObjectInfo info;
  // Empty when the object cannot be read; unlike SubjectName the name is not trimmed.
  if (!ReadObjectInfo(ObjectById(object_id), info)) return {};
  return info.is_person ? ObjectGameName(info) : ObjectDisplayName(info);
}

std::string BalloonLine(const BalloonEvent& event, const std::string& words, const std::string& name) {
  struct Forms {
    MessageId named;
    MessageId nameless;
  };
  static constexpr Forms kPast = {kMsgCantGetPast, kMsgCantGetPast2};
  static constexpr Forms kThere = {kMsgCantGet, kMsgCantGet2};
  static constexpr Forms kByKind[] = {{kMsgThinks, kMsgThinks2}, {kMsgShouts, kMsgShouts2}, {kMsgSays, kMsgSays2}};
  const Forms* forms = nullptr;
  // Route failures take the person-group forms or the other forms; otherwise kind 0 to 2 picks its
  // pair; any other kind has no forms.
  if (IsRouteFailure(event))
    forms = event.group == kGroupPerson ? &kPast : &kThere;
  else if (event.kind >= 0 && event.kind < static_cast<int32_t>(std::size(kByKind)))
    forms = &kByKind[event.kind];
  // Without forms the bare words are returned when nameless, and joined with the name by
  // kMsgNameColonValue2 when named.
  if (name.empty()) return forms != nullptr ? FormatString(ModText(forms->nameless), words) : words;
  return FormatString(ModText(forms != nullptr ? forms->named : kMsgNameColonValue2), name, words);
}

void StepBalloon(const BalloonEvent& event, const std::string& words, const BalloonSubject& subject, int32_t filter,
                 NarratorState& state, uint64_t now, NarratedLines& out) {
  std::string shown = words;
  // A crossed-out balloon is wrapped before any line is built, so both the remembered and the
  // spoken line carry it.
  if (event.crossed_out != 0)
    shown = FormatString(ModText(event.kind == kBalloonSays ? kMsgNotInterested : kMsgCrossedOut), shown);
  // Remembered in its nameless form with the object's state at this moment; LastBalloonWords
  // returns it only while that state is unchanged.
  state.balloon_memory[event.object_id] = BalloonMemory{subject.state_now, BalloonLine(event, shown, std::string())};
  // The name is dropped when it equals the words, as in a person-row balloon naming someone, so it
  // is not said twice.
  const std::string line = BalloonLine(event, shown, subject.name == shown ? std::string() : subject.name);

  const bool route = IsRouteFailure(event);
  bool speak = false;
  // Progress balloons are never spoken; route failures over non-persons always are; other
  // non-conversation balloons need a family subject, a shout or filter 3; conversations need
  // filter 3, filter 2 with either party in the family, or filter 1 with the subject in it, so
  // filter 0 speaks none.
  if (event.group == kGroupProgress) {
    speak = false;
  } else if (!subject.is_person && route) {
    speak = true;
  } else if (!IsConversationBalloon(event)) {
    speak = subject.in_family || event.kind == kBalloonShouts || filter == 3;
  } else {
    speak = filter == 3 || (filter == 2 && (subject.in_family || subject.other_in_family)) ||
            (filter == 1 && subject.in_family);
  }
  // Relationship changes over persons are noted for the relationship poll and deferred instead of
  // said now.
  const bool held = subject.is_person && IsRelationshipChangeBalloon(event);
  if (held) NoteRelationshipBalloon(subject.neighbor_id, now);

  const char* marker = speak ? "" : ", not spoken";
  bool say = speak;
  const std::pair<int32_t, int32_t> tree_key{event.object_id, event.tree_id};
  // Repeats of one tree over the same object within 30 s silence non-shout, non-route Sim lines
  // only.
  if (speak && subject.is_person && !route && event.kind != kBalloonShouts &&
      HeldWithin(state.balloon_trees, tree_key, now, kSameTreeMs)) {
    say = false;
    marker = ", repeating";
  }
  // The tree's time is refreshed even when silenced, so a tree that keeps repeating within 30 s
  // stays silent.
  state.balloon_trees[tree_key] = now;
  // Keyed by object id and line; the window is 15 s over a Sim and 60 s over anything else.
  std::string object_key = std::to_string(event.object_id) + "|" + line;
  if (say &&
      HeldWithin(state.said_lines, object_key, now, subject.is_person ? kSameLineSimMs : kSameLineObjectMs)) {
    say = false;
    marker = ", said just now";
  }
  // Every balloon is logged, with a marker telling why it was not said.
  LogLine("balloon (tree 0x%x, group %d icon %d, over #%d, stack object #%d%s): %s",
          static_cast<unsigned>(event.tree_id), event.group, event.icon, event.object_id, event.stack_object_id,
          marker, line.c_str());
  if (!say) return;

  // The "*" prefix keeps this key apart from the per-object keys, which begin with a digit or a
  // minus sign.
  std::string any_key = "*|" + line;
  if (HeldWithin(state.said_lines, any_key, now, kSameLineAnyMs)) {
    LogLine("balloon line said just now by another object: %s", line.c_str());
    return;
  }
  // Both keys are stamped only when the line is actually said, so silenced lines never lengthen
  // their own windows.
  state.said_lines[std::move(object_key)] = now;
  state.said_lines[std::move(any_key)] = now;
  if (held) {
    // Deferred lines carry the Sim and the time so FlushDelayedLines can check the relationship
    // poll afterwards.
    state.delayed_lines.push_back(DelayedLine{line, subject.neighbor_id, now});
    return;
  }
  // The flag is set for route failures and shouts.
  out.push_back({line, route || event.kind == kBalloonShouts});
}

bool BalloonOtherParty(const BalloonEvent& event, uint32_t sim, const HouseholdIds& household) {
  // First check: the stack object is another person in the household.
  if (event.stack_object_id != event.object_id) {
    const uint32_t other = ObjectById(event.stack_object_id);
    ObjectInfo info;
    if (ReadObjectInfo(other, info) && info.is_person && HouseholdHas(household, NeighborIdOfPerson(other)))
      return true;
  }
  const int32_t sim_id = NeighborIdOfPerson(sim);
  std::vector<ActionQueueEntry> scratch;
  const std::vector<ActionQueueEntry>& own = QueueOf(sim_id, scratch);
  // Second check: the Sim's own queue targets a household member by name.
  for (int32_t i = 0; i < household.count; ++i) {
    const std::string member = NeighborNameCached(household.ids[i]);
    if (!member.empty() && TargetsAny(own, member)) return true;
  }
  const std::string name = NeighborNameCached(sim_id);
  // Third check, skipped when the Sim has no cached name: some member's queue targets this Sim.
  if (name.empty()) return false;
  for (int32_t i = 0; i < household.count; ++i)
    if (TargetsAny(QueueOf(household.ids[i], scratch), name)) return true;
  return false;
}

void NarrateBalloon(const BalloonEvent& event, const HouseholdIds& household) {
  const uint32_t object = ObjectById(event.object_id);
  ObjectInfo info;
  // An unreadable object ends the balloon without a log line.
  if (!ReadObjectInfo(object, info)) return;
  const std::string words = TrimSpaces(BalloonWords(event));
  if (words.empty()) {
    LogLine("balloon over #%d: group %d icon %d kind %d (tree 0x%x) has no words", event.object_id, event.group,
            event.icon, event.kind, static_cast<unsigned>(event.tree_id));
    return;
  }
  BalloonSubject subject;
  subject.is_person = info.is_person;
  subject.name = SubjectName(info);
  // A failed state read leaves the default state, which is what gets remembered with the line.
  if (!ReadBalloonState(object, subject.state_now)) subject.state_now = BalloonState{};
  const int32_t filter = ReadSocialFilter();
  if (subject.is_person) {
    subject.neighbor_id = NeighborIdOfPerson(object);
    // A negative neighbour id never counts as family.
    subject.in_family = subject.neighbor_id >= 0 && HouseholdHas(household, subject.neighbor_id);
    // Reads action queues: only where the filter's answer turns on it.
    if (!subject.in_family && filter == 2 && IsConversationBalloon(event) && event.group != kGroupProgress)
      subject.other_in_family = BalloonOtherParty(event, object, household);
  }
  NarratedLines lines;
  StepBalloon(event, words, subject, filter, Narration(), NowMs(), lines);
  SayLines(lines);
}

void NarrateBalloons(const std::vector<BalloonEvent>& events, const HouseholdIds& household) {
  // An empty batch leaves the cache closed; otherwise every balloon of the batch shares one read
  // per neighbour's queue.
  if (events.empty()) return;
  g_tick_queues.open = true;
  for (const BalloonEvent& event : events) NarrateBalloon(event, household);
  // Closing and emptying the cache after the batch makes the next tick read every queue afresh.
  ForgetBalloonQueueReads();
}

void ForgetBalloonQueueReads() { g_tick_queues = TickQueues{}; }

void FlushDelayedLines() {
  std::vector<DelayedLine>& delayed = Narration().delayed_lines;
  if (delayed.empty()) return;
  const uint64_t now = NowMs();
  const bool everything = ReadNarratorLevel() == kNarratorEverything;
  int32_t selected = -1;
  bool selected_read = false;
  size_t kept = 0;
  // Compacts in place: lines younger than kDelayedHoldMs are moved down in their order; a line
  // from 10000 is kept at 11200 and handled at 11600.
  for (size_t i = 0; i < delayed.size(); ++i) {
    DelayedLine& line = delayed[i];
    if (now - line.tick < kDelayedHoldMs) {
      if (kept != i) delayed[kept] = std::move(line);
      ++kept;
      continue;
    }
    // Only at the everything level is anything spoken; a line with no Sim is then always spoken.
    bool speak = everything && line.sim_id < 0;
    if (everything && line.sim_id >= 0) {
      if (!selected_read) {
        // The selected Sim is read at most once per flush, and only when a Sim line needs it.
        selected = SelectedSimNeighborId();
        selected_read = true;
      }
      // A Sim line is dropped from speech for the selected Sim, or when SimEventSince reports an
      // event for that Sim looking back kDelayedLookBackMs from the line's time.
      speak = line.sim_id != selected && !SimEventSince(line.sim_id, line.tick, kDelayedLookBackMs);
    }
    // Through the pace like any other line that is no warning.
    if (speak)
      Narrate(line.text, false);
    else
      NarrateSilently(line.text);
  }
  // Drops every handled line, leaving only those still on hold.
  delayed.resize(kept);
}

std::string LastBalloonWords(uint32_t object) {
  BalloonState now{};
  ObjectInfo info;
  // Empty when either read fails, so a vanished object reports nothing.
  if (!ReadBalloonState(object, now) || !ReadObjectInfo(object, info)) return {};
  const auto& memory = Narration().balloon_memory;
  const auto found = memory.find(info.id);
  // A changed balloon state means the remembered line belongs to an earlier balloon, so nothing is
  // returned.
  if (found == memory.end() || found->second.state != now) return {};
  return found->second.line;
}
