/*
 * Catches balloons, removed objects, created Sims and sound events from inside the game's own
 * calls, turns raw game memory into small records and pushes them onto three queues of at most 64
 * events that the narrator's tick takes whole by a swap. A balloon comes in two steps:
 * ReadBalloonPrimitive decodes the primitive's operand and keeps a snapshot of the object's
 * balloon state, and QueueBalloon queues an event only when the state shown then differs from that
 * snapshot. Sim creation and removal also keep the ArrivalRecords, which are tied to one object
 * module and read by IsUrnGhost and ReaperTarget. Every read goes through the game-memory helpers
 * with a fallback value, so an unreadable pointer gives 0 or an empty result rather than an event.
 */
#include "mod/narrator/event_capture.h"

#include <unordered_set>
#include <utility>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/log.h"
#include "mod/game/objects/household.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/object_names.h"
#include "mod/game/objects/objects.h"
#include "mod/house/house_services.h"

// Order matters because the first match wins: "car_*_honk*" also matches "car_schoolbus_honk1" and
// "car_squad_honk1", so the general carpool pattern has to come last.
const HonkPattern HonkPatterns[3] = {
    {"car_schoolbus_honk*", kHonkSchoolBus},
    {"car_squad_honk*", kHonkPolice},
    {"car_*_honk*", kHonkCarpool},
};

namespace {

// cXObject.
constexpr uint32_t kObjectIconAddend = 0x3A;
constexpr uint32_t kObjectModule = 0xDC;
constexpr uint32_t kObjectId = 0xF0;
constexpr uint32_t kObjectPlacement = 0xFC;
constexpr uint32_t kObjectAttributes = 0x11C;
constexpr uint32_t kBalloonsBegin = 0x14C;
constexpr uint32_t kBalloonsEnd = 0x150;
// ObjectModule: its object vector, indexed by id - 1.
constexpr uint32_t kModuleObjectsBegin = 24;
constexpr uint32_t kModuleObjectsEnd = 28;
// Passed to ElementCount as 4 * 20000 = 80000 bytes, because each entry of the object vector is a
// 4-byte pointer.
constexpr uint64_t kMaxModuleObjects = 20000;

// One balloon record and the values that identify what it shows.
constexpr uint64_t kBalloonRecordBytes = 60;
// At 60 bytes a record, this caps the balloon list at 3840 / 60 = 64 records.
constexpr uint64_t kMaxBalloonBytes = 3840;
constexpr uint32_t kBalloonShown = 16;
// These four ints of the first record are read into BalloonState in this order; two states that
// compare equal mean the call changed nothing that is shown.
constexpr uint32_t kBalloonStateOffsets[4] = {20, 24, 44, 48};

// A tree's stack frame.
constexpr uint32_t kFrameTreeId = 0;
constexpr uint32_t kFrameStackObject = 4;
constexpr uint32_t kFrameLocalCount = 6;
// The locals are 16-bit words found at frame + kFrameWords + 2 * (words before locals + local
// index).
constexpr uint32_t kFrameWordsBeforeLocals = 7;
constexpr uint32_t kFrameWords = 16;

// The balloon primitive's 8-byte operand.
constexpr uint8_t kOverStackObject = 0x01;
constexpr uint8_t kCrossedOut = 0x02;
constexpr uint8_t kAddIconAddend = 0x10;
constexpr int32_t kGroupPerson = 7;
constexpr int32_t kGroupMotive = 2;
constexpr int32_t kGroupTopic = 3;
constexpr int32_t kLastTopicIcon = 13;
// Under group 0, icons 0 to 13 are topics and icons 14 to 18 are motives.
constexpr int32_t kLastPlainIcon = 18;
// A higher kind is clamped to this value when the balloon is queued.
constexpr int32_t kMaxBalloonKind = 3;
constexpr uint16_t kImportantTree = 398;

// The remove primitive's operand: what it removes.
constexpr uint32_t kRemoveOperand = 4;
constexpr int16_t kRemoveSelf = 0;
constexpr int16_t kRemoveStackObject = 1;

constexpr int kAttrFunctionFlags = 40;
constexpr uint32_t kNotPlaced = 0xFFFF;

constexpr const char* kPersonClass = "cXPerson";
constexpr const char* kUrnMark = "Urn";
constexpr const char* kReaperPrefix = "NPC Grim Reaper";

// Sound event names, their NUL included.
constexpr size_t kMaxSoundNameBytes = 256;

// Filled by the capture bodies and handed to the tick by Take, which swaps the storage rather than
// copying it.
std::vector<BalloonEvent> g_balloon_queue;
std::vector<ObjectGoneEvent> g_object_gone_queue;
std::vector<SoundEvent> g_sound_queue;
ArrivalRecords g_arrival_records;
std::unordered_set<std::string> g_logged_sound_names;

// Each reader falls back to 0 when the memory cannot be read, and that 0 later fails the lookups
// that use it.
int16_t ObjectIdOf(uint32_t object) { return static_cast<int16_t>(ReadInt16Or(object + kObjectId, 0)); }
int16_t StackObjectId(uint32_t frame) { return static_cast<int16_t>(ReadInt16Or(frame + kFrameStackObject, 0)); }
uint16_t TreeId(uint32_t frame) { return ReadInt16Or(frame + kFrameTreeId, 0); }
uint32_t ModuleOf(uint32_t object) { return ReadPointerOr(object + kObjectModule, 0); }

// The number of whole elements between begin and end, or 0 for a damaged vector
// (end below begin, a stray remainder, more than the cap).
uint64_t ElementCount(uint32_t begin, uint32_t end, uint64_t element_bytes, uint64_t max_bytes) {
  // A null begin counts as no vector. Example: begin 0x1000 and end 0x10B4 give 180 bytes, which
  // is 3 balloon records.
  if (begin == 0 || end < begin) return 0;
  const uint64_t bytes = static_cast<uint64_t>(end) - begin;
  if (bytes % element_bytes != 0 || bytes > max_bytes) return 0;
  return bytes / element_bytes;
}

// The queues' storage is made once and then passes between the queue and the tick.
template <class Event>
void Reserve(std::vector<Event>& queue) {
  // Reserves only while capacity is short, so after the first push no allocation is needed as long
  // as Take keeps handing storage back.
  if (queue.capacity() < kEventQueueCap) queue.reserve(kEventQueueCap);
}

template <class Event>
void PushDroppingOldest(std::vector<Event>& queue, Event&& event) {
  Reserve(queue);
  // When 64 events are waiting, the oldest is erased to make room for the newest.
  if (queue.size() >= kEventQueueCap) queue.erase(queue.begin());
  queue.push_back(std::move(event));
}

template <class Event>
void Take(std::vector<Event>& queue, std::vector<Event>& out) {
  // Clearing first means the queue gets back empty storage that keeps out's capacity, while out
  // takes every waiting event in order.
  out.clear();
  out.swap(queue);
}

// Returns -1 when no pattern matches, and OnSoundEvent then drops the sound.
int32_t HonkKind(std::string_view name) {
  for (const HonkPattern& row : HonkPatterns)
    if (GlobMatch(row.pattern, name)) return row.kind;
  return -1;
}

// The records belong to one object module; a body about to write them for another
// starts them afresh.
void FollowModule(uint32_t module) {
  // A call for the same module leaves the records alone; a different module clears both the ghost
  // ids and the reaper map before anything new is written.
  if (module == g_arrival_records.module) return;
  g_arrival_records.ghost_ids.clear();
  g_arrival_records.reaper_for.clear();
  g_arrival_records.module = module;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void RemovedSim(uint32_t remover, uint32_t frame, uint32_t sim, int32_t id) {
  // Ids are only unique within one module, so the records are pruned only when the remover belongs
  // to the module they describe.
  if (ModuleOf(remover) == g_arrival_records.module) {
    g_arrival_records.ghost_ids.erase(id);
    g_arrival_records.reaper_for.erase(id);
  }
  // Family Sims are skipped here; only the removal of other Sims is logged.
  if (IsFamilyMember(NeighborIdOfPerson(sim))) return;
  LogLine("Sim removed: %s (id %d) by %s (tree 0x%x)", EventObjectName(sim).c_str(), id,
          EventObjectName(remover).c_str(), static_cast<unsigned>(TreeId(frame)));
}

bool IsPersonOfFamily(uint32_t object) {
  return IsA(object, kPersonClass) && IsFamilyMember(NeighborIdOfPerson(object));
}

}  // namespace

// Only the first record is read, and its shown word at offset 16 must be nonzero.
bool ReadBalloonState(uint32_t object, BalloonState& out) {
  if (object == 0) return false;
  const uint32_t begin = ReadPointerOr(object + kBalloonsBegin, 0);
  const uint32_t end = ReadPointerOr(object + kBalloonsEnd, 0);
  if (ElementCount(begin, end, kBalloonRecordBytes, kMaxBalloonBytes) == 0) return false;
  if (ReadIntOr(begin + kBalloonShown, 0) == 0) return false;
  for (size_t i = 0; i < out.size(); ++i) out[i] = ReadIntOr(begin + kBalloonStateOffsets[i], 0);
  return true;
}

// Ids start at 1, so id 1 reads begin + 0 and id 3 reads begin + 8; an id above the element count
// gives 0.
uint32_t ObjectByIdFrom(uint32_t object, int32_t id) {
  if (object == 0 || id <= 0) return 0;
  const uint32_t module = ModuleOf(object);
  if (module == 0) return 0;
  const uint32_t begin = ReadPointerOr(module + kModuleObjectsBegin, 0);
  const uint32_t end = ReadPointerOr(module + kModuleObjectsEnd, 0);
  const uint64_t count = ElementCount(begin, end, 4, 4 * kMaxModuleObjects);
  if (static_cast<uint64_t>(id) > count) return 0;
  return ReadPointerOr(begin + 4 * static_cast<uint32_t>(id - 1), 0);
}

// The capture is reset first and valid is set to 1 only at the very end, so any early return
// leaves nothing marked valid.
void ReadBalloonPrimitive(uint32_t object, uint32_t frame, uint32_t operand, BalloonCapture* capture) {
  *capture = BalloonCapture{};
  uint8_t op[8] = {};
  if (!SafeRead(operand, op, sizeof op)) return;
  if (op[4] == 0 && op[5] == 0) return;  // the call shows no balloon

  const int16_t stack_id = StackObjectId(frame);
  // When bit 0x01 of op[0] is set, the balloon shows over the frame's stack object, looked up in
  // the running object's module; otherwise it shows over the running object.
  const uint32_t shown_over = (op[0] & kOverStackObject) != 0 ? ObjectByIdFrom(object, stack_id) : object;
  if (shown_over == 0) return;

  int32_t group = op[3];
  int32_t icon = op[2];
  // When the flag is set, the object's signed 16-bit icon addend is added before the group 0 split
  // below.
  if ((op[7] & kAddIconAddend) != 0) icon += static_cast<int16_t>(ReadInt16Or(object + kObjectIconAddend, 0));
  if (group == 0) {
    // Group 0 stands for the topics and the motives, told apart by the icon; a
    // negative sum is no icon of either.
    if (icon < 0 || icon > kLastPlainIcon) return;
    // Example: icon 13 stays topic 13, while icon 15 becomes motive icon 15 - 14 = 1.
    if (icon <= kLastTopicIcon) {
      group = kGroupTopic;
    } else {
      group = kGroupMotive;
      icon -= kLastTopicIcon + 1;
    }
  }

  // second_index defaults to -1, and person_index keeps its reset value unless a person icon sets
  // it.
  capture->second_index = -1;
  if (group == kGroupPerson) {
    if (icon == 0) {
      capture->person_index = stack_id;
    } else if (icon == 1) {
      capture->second_index = stack_id;
    } else if (icon == 2) {
      // Operand bytes 0 and 1 form a little-endian signed word. The shift drops bit 0, so word 6
      // means local 3, read at frame + 16 + 2 * (before + 3) after a check against the frame's
      // local count.
      const int16_t word = static_cast<int16_t>(op[0] | (op[1] << 8));
      const int32_t local = word >> 1;
      const int32_t locals = ReadByteOr(frame + kFrameLocalCount, 0);
      if (local < 0 || local >= locals) return;
      const uint32_t before = ReadByteOr(frame + kFrameWordsBeforeLocals, 0);
      const uint32_t at = frame + kFrameWords + 2 * (before + static_cast<uint32_t>(local));
      capture->person_index = static_cast<int16_t>(ReadInt16Or(at, 0));
    }
  }

  capture->object = shown_over;
  // This snapshot is the state QueueBalloon compares with the state it reads itself.
  capture->state_valid = ReadBalloonState(shown_over, capture->state_before) ? 1 : 0;
  capture->kind = op[6];
  capture->group = group;
  capture->crossed_out = (op[7] & kCrossedOut) != 0 ? 1 : 0;
  capture->icon = icon;
  capture->tree_id = TreeId(frame);
  capture->stack_object_id = stack_id;
  capture->valid = 1;
}

void QueueBalloon(const BalloonCapture& capture) {
  BalloonState now{};
  // A null object or a list that shows nothing yields no event.
  if (!ReadBalloonState(capture.object, now)) return;
  // When no earlier snapshot could be read, any balloon that is shown gets queued.
  if (capture.state_valid != 0 && now == capture.state_before) return;  // the call changed nothing shown

  BalloonEvent event;
  event.object_id = ObjectIdOf(capture.object);
  event.group = capture.group;
  event.icon = capture.icon;
  // Example: kind 5 is queued as 3.
  event.kind = capture.kind > kMaxBalloonKind ? kMaxBalloonKind : capture.kind;
  event.crossed_out = capture.crossed_out;
  event.important = capture.tree_id == kImportantTree ? 1 : 0;
  event.person_index = capture.person_index;
  event.second_index = capture.second_index;
  event.stack_object_id = capture.stack_object_id;
  event.tree_id = capture.tree_id;
  PushDroppingOldest(g_balloon_queue, std::move(event));
}

// The new object is found through the frame's stack object id; only persons go on to be recorded
// and logged.
void OnSimCreated(uint32_t object, uint32_t frame) {
  const uint32_t created = ObjectByIdFrom(object, StackObjectId(frame));
  ObjectInfo info;
  if (!IsA(created, kPersonClass) || !ReadObjectInfo(created, info)) return;

  ObjectInfo running;
  // The creator counts as an urn when its definition name contains "Urn". It counts as a reaper
  // when it is a person and the new Sim's definition name starts with the reaper prefix; the map
  // then stores the new Sim's id against the creator's name.
  const bool urn = ReadObjectInfo(object, running) && ObjectDefinitionName(running).find(kUrnMark) != std::string::npos;
  const std::string definition = ObjectDefinitionName(info);
  const bool reaper = !urn && IsA(object, kPersonClass) && StartsWith(definition, kReaperPrefix);
  if (urn || reaper) {
    FollowModule(ModuleOf(object));
    if (urn)
      g_arrival_records.ghost_ids.insert(info.id);
    else
      g_arrival_records.reaper_for[info.id] = EventObjectName(object);
  }
  LogLine("Sim created: %s [%s] (id %d, placement %08x) by %s (tree 0x%x)", EventObjectName(created).c_str(),
          definition.c_str(), info.id, static_cast<unsigned>(ReadIntOr(created + kObjectPlacement, 0)),
          EventObjectName(object).c_str(), static_cast<unsigned>(TreeId(frame)));
}

void OnObjectRemoved(uint32_t object, uint32_t frame, uint32_t instruction) {
  // The operand is read as a signed 16-bit value and defaults to removing self when unreadable;
  // any value other than 0 or 1 is ignored.
  const int16_t what = static_cast<int16_t>(ReadInt16Or(instruction + kRemoveOperand, kRemoveSelf));
  int32_t id = 0;
  if (what == kRemoveSelf)
    id = ObjectIdOf(object);
  else if (what == kRemoveStackObject)
    id = StackObjectId(frame);
  else
    return;
  const uint32_t removed = ObjectByIdFrom(object, id);
  if (removed == 0) return;
  // Removed Sims are only logged and pruned from the records; they are never queued as taken
  // objects.
  if (IsA(removed, kPersonClass)) {
    RemovedSim(object, frame, removed, id);
    return;
  }

  // Only what the family would miss: a placed thing with a function and a name.
  if (ReadPointerOr(removed + kObjectAttributes, 0) == 0 || ReadObjectAttribute(removed, kAttrFunctionFlags) == 0)
    return;
  // An unreadable placement falls back to the not-placed value, so it is skipped as well.
  if ((ReadIntOr(removed + kObjectPlacement, static_cast<int32_t>(kNotPlaced)) & 0xFFFF) == kNotPlaced) return;
  ObjectInfo info;
  if (!ReadObjectInfo(removed, info)) return;
  std::string name = ObjectGameName(info);
  // Removals done by a Sim of the family are not narrated.
  if (name.empty() || IsPersonOfFamily(object)) return;

  ObjectGoneEvent event;
  event.taker = IsA(object, kPersonClass) ? EventObjectName(object) : std::string();
  event.name = std::move(name);
  event.value = ObjectSaleValue(removed);
  // The log names the remover even when it is not a Sim, while the event keeps taker empty in that
  // case.
  const std::string remover = event.taker.empty() ? EventObjectName(object) : event.taker;
  LogLine("object taken: %s (id %d, $%d) by %s (id %d, tree 0x%x)", event.name.c_str(), info.id, event.value,
          remover.c_str(), ObjectIdOf(object), static_cast<unsigned>(TreeId(frame)));
  PushDroppingOldest(g_object_gone_queue, std::move(event));
}

void OnSoundEvent(uint32_t name, int32_t object_id) {
  char text[kMaxSoundNameBytes];
  // The name is copied into a 256-byte buffer; an unreadable or empty name is dropped.
  if (!CopyTerminatedGameText(name, text, sizeof text) || text[0] == '\0') return;
  const std::string_view view(text);
  // In development mode each distinct name is logged once, until 2000 names have been logged.
  if (IsDevelopment() && g_logged_sound_names.size() < kMaxLoggedSoundNames && g_logged_sound_names.emplace(view).second)
    LogVerbose("sound event '%s' (object %d)", text, object_id);
  const int32_t kind = HonkKind(view);
  // While 64 wait the newest is the one lost.
  if (kind < 0 || g_sound_queue.size() >= kEventQueueCap) return;
  Reserve(g_sound_queue);
  g_sound_queue.push_back(SoundEvent{kind, std::string(view), object_id});
}

void TakeBalloonEvents(std::vector<BalloonEvent>& out) { Take(g_balloon_queue, out); }
void TakeObjectGoneEvents(std::vector<ObjectGoneEvent>& out) { Take(g_object_gone_queue, out); }
void TakeSoundEvents(std::vector<SoundEvent>& out) { Take(g_sound_queue, out); }

std::string EventObjectName(uint32_t object) {
  ObjectInfo info;
  if (!ReadObjectInfo(object, info)) return {};
  std::string name = ObjectGameName(info);
  return name.empty() ? ObjectDefinitionName(info) : name;
}

uint16_t ReadObjectAttribute(uint32_t object, int index) { return static_cast<uint16_t>(ObjectAttribute(object, index)); }

// Example: "a*c" against "abbc" reaches the star, fails at the first b, retries from each next
// character and matches at the final c.
bool GlobMatch(std::string_view pattern, std::string_view text) {
  // On a mismatch after a "*", that star takes one more character and the rest is
  // tried again: linear in practice, never recursive.
  size_t p = 0, t = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsUrnGhost(uint32_t person) {
  ObjectInfo info;
  // A person counts as a ghost only if it belongs to the module the records were written for.
  return ReadObjectInfo(person, info) && ModuleOf(person) == g_arrival_records.module &&
         g_arrival_records.ghost_ids.count(info.id) != 0;
}

std::string ReaperTarget(uint32_t person) {
  ObjectInfo info;
  if (!ReadObjectInfo(person, info) || ModuleOf(person) != g_arrival_records.module) return {};
  const auto found = g_arrival_records.reaper_for.find(info.id);
  return found == g_arrival_records.reaper_for.end() ? std::string() : found->second;
}

const ArrivalRecords& CurrentArrivalRecords() { return g_arrival_records; }

// Empties every queue, the arrival records (module 0 included) and the set of logged sound names.
void ClearEventCapture() {
  g_balloon_queue.clear();
  g_object_gone_queue.clear();
  g_sound_queue.clear();
  g_arrival_records = ArrivalRecords{};
  g_logged_sound_names.clear();
}
