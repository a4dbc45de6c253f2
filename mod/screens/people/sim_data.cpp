/*
 * Reads a Sim's person data, motives, skills, relationships, job hours, name, bio and action
 * queue, mostly by calling the game's own cdecl functions with the neighbour id and reading what
 * they return. PointerOf turns a negative id or a failed call into 0, and the readers check their
 * index ranges before any call, so refused input never reaches the game. Names are cached in
 * g_names, which is valid only for the neighbourhood number held in g_names_neighborhood;
 * CheckNameCacheNeighborhood empties it when that number changes. The action queue borrows one
 * vector the game owns: it is emptied, the game fills it with this Sim's entries, the entries are
 * copied out, and it is emptied again.
 */
#include "mod/screens/people/sim_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/objects/object_calls.h"

namespace {

// Addresses of game functions that PointerOf and the readers call; several readers also gate on
// SignatureOk for their address before calling.
constexpr uint32_t kSimPersonData = 0x43A480;
constexpr uint32_t kSimState = 0x43AEC0;
constexpr uint32_t kSimRelationship = 0x43B9C0;
constexpr uint32_t kSimSkill = 0x43BC30;
constexpr uint32_t kJobLevel = 0x43AC50;
constexpr uint32_t kPersonByNeighbor = 0x43ABD0;
constexpr uint32_t kNeighborName = 0x43AF20;
constexpr uint32_t kNeighborBio = 0x43A4E0;
constexpr uint32_t kSimQueue = 0x43B230;
constexpr uint32_t kQueueEntryDestructor = 0x438700;

// One int32 per skill, each the person-data index that holds that skill, so ReadSkillValue's
// ranges (Sim skills 0 to 5, pet skills 0 to 2) match these counts.
constexpr uint32_t kSimSkillIndexes = 0x98ACA0;  // 6 int32
constexpr uint32_t kPetSkillIndexes = 0x98B02C;  // 3 int32
// Inclusive bound on the person-data word index: 200 is read, 201 is refused.
constexpr int32_t kMaxPersonDataIndex = 200;
constexpr int32_t kMotiveCount = 16;
constexpr int32_t kMoodMotive = 3;
// Person-data indexes of the five traits in the order of PersonalityTraits::values, so values[0]
// comes from word 7 and values[4] from word 2.
const int32_t kTraitIndexes[5] = {7, 6, 3, 5, 2};

// Byte offsets of the start and end hours inside the record that kJobLevel returns.
constexpr uint32_t kJobStartOffset = 72;
constexpr uint32_t kJobEndOffset = 76;

// Layout of one queue entry: byte 9 is the active flag, the word at 12 points to the interaction,
// and a game string starts at 16; the interaction keeps its target pointer at 12 and its priority
// at 28.
constexpr uint32_t kQueueEntryBytes = 40;
constexpr uint32_t kQueueEntryActive = 9;
constexpr uint32_t kQueueEntryInteraction = 12;
constexpr uint32_t kQueueEntryName = 16;
constexpr uint32_t kInteractionTarget = 12;
constexpr uint32_t kInteractionPriority = 28;
// A priority at or above this counts as chosen by the player, so 49 is not and 50 is.
constexpr int32_t kPlayerPriority = 50;
// More than any Sim queues; a larger vector is damage, not a queue.
constexpr uint32_t kMaxQueueEntries = 256;

// Registry value name; a change in its text empties the name cache.
constexpr const char* kNeighborhoodNumberValue = "SIMS_CURRENT_NEIGHBORHOOD_NUM";

// Virtual slots: slot 1 of the time formatter gives the wording object, whose slot 32 (byte offset
// 128 / 4) words an hour.
constexpr int kFormatterSlot = 1;
constexpr int kHourSlot = 128 / 4;

// Name cache keyed by neighbour id; only names the game gave in usable form are stored.
std::unordered_map<int32_t, std::string> g_names;
std::string g_names_neighborhood;

GameArg IdArg(int32_t id) { return static_cast<uint32_t>(id); }
// Passes a host pointer, such as an out GameStdString or the relationship block, for the game to
// write into.
GameArg ArgOf(const void* pointer) { return reinterpret_cast<GameArg>(pointer); }

// A cdecl function returning a pointer; 0 for a closed gate, a fault or none.
uint32_t PointerOf(uint32_t function, int32_t neighbor_id) {
  // -1 means no Sim, so a negative id never reaches the game.
  if (neighbor_id < 0) return 0;
  uint32_t result = 0;
  if (!CallGameFunction(function, GameCallForm::kCdecl, 0, {IdArg(neighbor_id)}, &result)) return 0;
  return result;
}

// The three words of the game's vector in memory order: first entry, end of the used entries, end
// of the storage.
struct QueueVector {
  uint32_t begin = 0;
  uint32_t end = 0;
  uint32_t storage_end = 0;
};

// The vector as the game keeps it, only when it is plausible and small enough to empty.
bool ReadQueueVector(uint32_t vector, QueueVector& out) {
  out.begin = ReadPointerOr(vector, 0);
  out.end = ReadPointerOr(vector + 4, 0);
  out.storage_end = ReadPointerOr(vector + 8, 0);
  // Without begin or storage there is nothing to reuse; then the pointers must be ordered, and the
  // used bytes must be whole entries and at most 256 of them, so 300 entries or 2 entries plus 4
  // bytes are refused.
  if (out.begin == 0 || out.storage_end == 0) return false;
  if (out.begin > out.end || out.end > out.storage_end) return false;
  const uint32_t bytes = out.end - out.begin;
  return bytes % kQueueEntryBytes == 0 && bytes / kQueueEntryBytes <= kMaxQueueEntries;
}

// Destroys the entries in place and keeps the storage, as the game's own clear does.
bool EmptyQueueVector(uint32_t vector) {
  QueueVector v;
  if (!ReadQueueVector(vector, v)) return false;
  // Each entry is destroyed by the game's destructor, called as thiscall on the entry; the first
  // failure returns false and leaves the end pointer as it was.
  for (uint32_t at = v.begin; at < v.end; at += kQueueEntryBytes)
    if (!CallGameFunction(kQueueEntryDestructor, GameCallForm::kThiscall, at, {})) return false;
  // Moving end back to begin empties the vector while storage_end and the storage stay, ready for
  // the game to refill.
  return WriteGameInt(vector + 4, static_cast<int32_t>(v.begin));
}

// From the entry's 40 bytes as the walk copied them.
ActionQueueEntry ReadQueueEntry(const uint8_t* record, int32_t neighbor_id) {
  ActionQueueEntry entry;
  // The string is copied bytewise into a GameStdString so that GameStringText can read it in
  // either its inline or its pointed-to form.
  GameStdString name;
  std::memcpy(&name, record + kQueueEntryName, sizeof name);
  entry.name = GameTextToUtf8(GameStringText(name));
  entry.active = record[kQueueEntryActive] != 0 ? 1 : 0;
  uint32_t action = 0;
  std::memcpy(&action, record + kQueueEntryInteraction, sizeof action);
  // An entry with no interaction has priority 0, so it never counts as the player's.
  entry.priority = action == 0 ? 0 : ReadIntOr(action + kInteractionPriority, 0);
  entry.by_player = entry.priority >= kPlayerPriority ? 1 : 0;
  if (action != 0) {
    const uint32_t target = ReadPointerOr(action + kInteractionTarget, 0);
    // Only another Sim is named as the target: an entry aimed at the queue's own Sim or at an
    // object leaves the target empty.
    if (IsA(target, "cXPerson")) {
      const int32_t other = NeighborIdOfPerson(target);
      if (other >= 0 && other != neighbor_id) entry.target = NeighborNameCached(other);
    }
  }
  return entry;
}

// True only when the object's table and the function in that slot both lie inside the game's
// image, which HourText checks before each virtual call.
bool InImageSlot(uint32_t object, int slot) {
  const uint32_t table = ReadPointerOr(object, 0);
  return InGameImage(table) && InGameImage(ReadPointerOr(table + 4u * static_cast<uint32_t>(slot), 0));
}

}  // namespace

bool ReadPersonDataWord(int32_t neighbor_id, int32_t index, int16_t& word) {
  // The unsigned cast turns negative indexes into huge values, so one comparison refuses both -1
  // and 201.
  if (static_cast<uint32_t>(index) > static_cast<uint32_t>(kMaxPersonDataIndex)) return false;
  const uint32_t data = PointerOf(kSimPersonData, neighbor_id);
  if (data == 0) return false;
  uint16_t raw = 0;
  // Words are 16 bits wide, so index i lies at byte 2 * i of the data.
  if (!SafeRead(data + 2u * static_cast<uint32_t>(index), &raw, sizeof raw)) return false;
  word = static_cast<int16_t>(raw);
  return true;
}

bool ReadPersonalityTraits(int32_t neighbor_id, PersonalityTraits& traits) {
  // Each value is the word divided by 100, truncated toward zero, then clamped: 950 gives 9, -150
  // gives -1 and so 0, 1200 gives 12 and so 10; the first unreadable word returns false and leaves
  // the earlier values written.
  for (int i = 0; i < 5; ++i) {
    int16_t word = 0;
    if (!ReadPersonDataWord(neighbor_id, kTraitIndexes[i], word)) return false;
    // The panel promises 0 to 10 points; a damaged word must not say more.
    traits.values[i] = std::min(10, std::max(0, word / 100));
  }
  return true;
}

bool ReadSkillValue(int32_t neighbor_id, int32_t skill_code, int32_t& value) {
  if (neighbor_id < 0) return false;
  // Codes 100 to 102 name pet skills 0 to 2 and codes 0 to 5 Sim skills; 6 to 99, 103 and up, and
  // negative codes fall outside both ranges and are refused.
  const bool pet = skill_code >= 100;
  const int32_t skill = pet ? skill_code - 100 : skill_code;
  if (skill < 0 || skill > (pet ? 2 : 5)) return false;
  const uint32_t table = GameAddress(pet ? kPetSkillIndexes : kSimSkillIndexes);
  // An unreadable table entry reads as -1 and is refused like a negative index.
  const int32_t index = ReadIntOr(table + 4u * static_cast<uint32_t>(skill), -1);
  if (index < 0) return false;
  int16_t word = 0;
  if (!ReadPersonDataWord(neighbor_id, index, word)) return false;
  // A negative stored word reads as 0, so -5 gives 0.
  value = word < 0 ? 0 : word;
  return true;
}

bool ReadPromotionNeed(int32_t neighbor_id, int32_t skill, int32_t& need) {
  // Only Sim skills 0 to 5; the game function gets the neighbour id and the skill's person-data
  // index and returns the points the next promotion needs.
  if (neighbor_id < 0 || static_cast<uint32_t>(skill) > 5u || !SignatureOk(kSimSkill)) return false;
  const int32_t index = ReadIntOr(GameAddress(kSimSkillIndexes) + 4u * static_cast<uint32_t>(skill), -1);
  if (index < 0) return false;
  uint32_t result = 0;
  if (!CallGameFunction(kSimSkill, GameCallForm::kCdecl, 0, {IdArg(neighbor_id), IdArg(index)}, &result)) return false;
  need = static_cast<int32_t>(result);
  return true;
}

bool ReadJobHours(int32_t neighbor_id, int32_t& start, int32_t& end) {
  const uint32_t job = PointerOf(kJobLevel, neighbor_id);
  if (job == 0) return false;
  // Unreadable hours read as 0, yet the result is true once the job record exists.
  start = ReadIntOr(job + kJobStartOffset, 0);
  end = ReadIntOr(job + kJobEndOffset, 0);
  return true;
}

std::string HourText(int32_t hour) {
  // The formatter comes from a game global; a 0 pointer or any failed check falls through to the
  // plain form.
  const uint32_t formatter = ReadPointerOr(GameAddress(kGameTimeFormatter), 0);
  // Neither slot has a checked row: only code of the game's own image is called.
  if (formatter != 0 && InImageSlot(formatter, kFormatterSlot)) {
    uint32_t wording = 0;
    if (CallVirtualSlot(formatter, kFormatterSlot, {}, &wording) && wording != 0 && InImageSlot(wording, kHourSlot)) {
      GameStdString text;
      if (CallVirtualSlot(wording, kHourSlot, {ArgOf(&text), IdArg(hour), 0, 0, 0})) {
        const std::string game_text = GameStringText(text);
        if (!game_text.empty()) return GameTextToUtf8(game_text);
      }
    }
  }
  // The plain form is the hour and ":00", so 7 gives "7:00" and 0 gives "0:00".
  return std::to_string(hour) + ":00";
}

std::string NeighborNameCached(int32_t neighbor_id) {
  // The signature check comes before the cache lookup, so an unmatched row gives an empty name
  // even for a cached id.
  if (neighbor_id < 0 || !SignatureOk(kNeighborName)) return {};
  const auto cached = g_names.find(neighbor_id);
  if (cached != g_names.end()) return cached->second;
  GameStdString text;
  if (!CallGameFunction(kNeighborName, GameCallForm::kCdecl, 0, {IdArg(neighbor_id), ArgOf(&text)})) return {};
  const std::string raw = GameStringText(text);
  // Empty names and names starting with '*' are neither returned nor cached, so every lookup of
  // such an id calls the game again.
  if (raw.empty() || raw[0] == '*') return {};
  std::string name = GameTextToUtf8(raw);
  g_names[neighbor_id] = name;
  return name;
}

void CheckNameCacheNeighborhood() {
  // Compared as registry text: any change, including to or from an empty value, empties the cache.
  const std::string number = ReadGameRegistry(kNeighborhoodNumberValue);
  if (number == g_names_neighborhood) return;
  g_names.clear();
  g_names_neighborhood = number;
}

void ClearNeighborNameCache() {
  g_names.clear();
  // Forgetting the number as well makes the next CheckNameCacheNeighborhood record the current
  // number afresh.
  g_names_neighborhood.clear();
}

std::string NeighborBioText(int32_t neighbor_id) {
  const uint32_t bio = PointerOf(kNeighborBio, neighbor_id);
  return bio == 0 ? std::string() : ReadGameStringUtf8(bio);
}

uint32_t PersonByNeighbor(int32_t neighbor_id) { return PointerOf(kPersonByNeighbor, neighbor_id); }

uint32_t SimStateRecord(int32_t neighbor_id) { return PointerOf(kSimState, neighbor_id); }

bool ReadSimMotive(int32_t neighbor_id, int32_t n, int32_t& value) {
  // The unsigned comparison refuses negative motives as well as 16 and above.
  if (static_cast<uint32_t>(n) >= static_cast<uint32_t>(kMotiveCount)) return false;
  const uint32_t record = SimStateRecord(neighbor_id);
  if (record == 0) return false;
  float motive = 0;
  // NaN and infinity are refused before rounding.
  if (!SafeRead(record + 4u * static_cast<uint32_t>(n), &motive, sizeof motive) || !std::isfinite(motive)) return false;
  // std::round takes halves away from zero: 49.5 gives 50, -49.5 gives -50, 7.4 gives 7; 1e20 is
  // then refused by the range check.
  const double rounded = std::round(static_cast<double>(motive));
  // A damaged float beyond the int range has no value, rather than an undefined one.
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return false;
  value = static_cast<int32_t>(rounded);
  return true;
}

bool ReadSimMood(int32_t neighbor_id, int32_t& mood) { return ReadSimMotive(neighbor_id, kMoodMotive, mood); }

bool ReadRelationship(int32_t a, int32_t b, int32_t values[2]) {
  // Negative ids and a Sim paired with itself are refused before any call.
  if (a < 0 || b < 0 || a == b) return false;
  // The game writes into this zeroed 16-byte block; the two values are taken from bytes 12 and 8.
  uint8_t block[16] = {};
  if (!CallGameFunction(kSimRelationship, GameCallForm::kCdecl, 0, {IdArg(a), IdArg(b), ArgOf(block)})) return false;
  std::memcpy(&values[0], block + 12, 4);
  std::memcpy(&values[1], block + 8, 4);
  return true;
}

int32_t RelationshipBars(int32_t value) {
  // Maps -100..100 onto eleven steps: -90 gives 10 * 11 / 201 - 5 = -4.45 and so -4, while -91
  // gives -4.51 and so -5; 9 gives 0.97 and so 1; the int64 sum keeps INT_MAX from overflowing.
  const float bars = static_cast<float>(static_cast<int64_t>(value) + 100) * 11.0f / 201.0f - 5.0f;
  const float rounded = std::round(bars);
  // Anything at or below -5, such as INT_MIN, gives -5 and anything above 5 gives 5.
  if (!(rounded > -5.0f)) return -5;
  if (rounded > 5.0f) return 5;
  return static_cast<int32_t>(rounded);
}

std::vector<ActionQueueEntry> ReadActionQueue(int32_t neighbor_id) {
  std::vector<ActionQueueEntry> entries;
  // Both functions must match: the destructor empties the borrowed vector before and after the
  // game fills it.
  if (neighbor_id < 0 || !SignatureOk(kSimQueue) || !SignatureOk(kQueueEntryDestructor)) return entries;
  const uint32_t vector = GameAddress(kGameActionQueueVector);
  QueueVector v;
  if (!ReadQueueVector(vector, v)) return entries;
  // Entries left from an earlier use are destroyed first, so the game appends only this Sim's
  // entries.
  if (!EmptyQueueVector(vector)) return entries;
  if (!CallGameFunction(kSimQueue, GameCallForm::kCdecl, 0, {IdArg(neighbor_id), vector})) return entries;
  const uint32_t begin = ReadPointerOr(vector, 0);
  const uint32_t filled = ReadPointerOr(vector + 4, 0);
  // Counted from what the game wrote, capped at 256 entries.
  const uint32_t count = filled > begin ? std::min((filled - begin) / kQueueEntryBytes, kMaxQueueEntries) : 0;
  GameVectorWalk walk;
  StartGameRecordWalk(walk, begin, count, kQueueEntryBytes);
  uint32_t at = begin;
  for (uint32_t i = 0; i < count; ++i, at += kQueueEntryBytes) {
    // The end is read again at each step, and the walk stops once fewer than a whole entry's bytes
    // remain.
    const uint32_t end = ReadPointerOr(vector + 4, 0);
    if (at >= end || end - at < kQueueEntryBytes) break;
    const uint8_t* record = GameRecordAt(walk, i);
    // A record the walk could not copy is skipped, not ended on.
    if (record == nullptr) continue;
    ActionQueueEntry entry = ReadQueueEntry(record, neighbor_id);
    // Entries without a name are dropped.
    if (!entry.name.empty()) entries.push_back(std::move(entry));
  }
  // Emptied again so the game's vector keeps nothing from this read; with two old entries and one
  // new one, the destructor runs on begin, begin + 40, then begin.
  EmptyQueueVector(vector);
  return entries;
}

std::vector<std::string> ActionQueueLines(int32_t neighbor_id) {
  std::vector<std::string> lines;
  for (const ActionQueueEntry& entry : ReadActionQueue(neighbor_id)) lines.push_back(QueueEntryText(entry));
  return lines;
}

std::string QueueEntryText(const ActionQueueEntry& entry) {
  if (entry.target.empty()) return entry.name;
  // Adds the target through the kMsgNameWithName message, which gives "Eat, with Bob" in the
  // tests.
  return FormatString(ModText(kMsgNameWithName), entry.name, entry.target);
}
