/*
 * Turns the lot's things into named rooms. BuildLotRooms opens one LotRoom per room id, the first
 * time that room's reader call succeeds, and appends each non-person thing's definition name and
 * room flags to it. It then hands the rooms, in ascending id, to NameLotRooms. NameLotRooms takes
 * each room's kind from RoomKindFromContents, numbers rooms of one kind on one level, and adds the
 * floor when the things stand on more than one level. RoomKindFromContents applies fixed rules in
 * order: outside, the game's counters, words in names, then a vote over room flags.
 */
#include "mod/game/lists/lot_rooms.h"

#include <map>
#include <set>
#include <utility>

#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/objects/object_names.h"

namespace {

// The word lists are matched as case-sensitive substrings anywhere in the definition name, so
// "toilet" matches nothing here.
const std::vector<const char*> kBathroomWords = {"Toilet", "Shower", "Bathtub"};
const std::vector<const char*> kKitchenWords = {"Fridge", "Refrigerator", "Stove", "Oven", "Microwave"};
const std::vector<const char*> kShopWords = {"Cash Register", "Display"};
// Pet things still count for the bathroom, kitchen and shop word checks; they are skipped only in
// the flag vote.
const std::vector<const char*> kPetWords = {"Pet - "};

struct VoteRow {
  uint16_t bit;
  int32_t kind;
};
// Earlier rows win equal totals.
constexpr VoteRow kVoteTable[] = {
    {0x08, kMsgLivingRoom},
    {0x20, kMsgDiningRoom},
    {0x80, kMsgStudy},
    {0x02, kMsgBedroom},
};

struct KindFlag {
  int32_t kind;
  uint16_t bit;
};
// Kinds without a row here, such as shop and the generic room, match no flags at all.
constexpr KindFlag kKindFlags[] = {
    {kMsgOutside, 0x10},    {kMsgBathroom, 0x04},   {kMsgBedroom, 0x02}, {kMsgKitchen, 0x01},
    {kMsgDiningRoom, 0x20}, {kMsgLivingRoom, 0x08}, {kMsgStudy, 0x80},
};

// False for a room with no objects.
bool AnyMatches(const LotRoom& room, bool (*test)(const RoomObject&)) {
  for (const RoomObject& thing : room.objects)
    if (test(thing)) return true;
  return false;
}

}  // namespace

bool NameContainsAny(const RoomObject& thing, const std::vector<const char*>& words) {
  for (const char* word : words)
    if (thing.definition_name.find(word) != std::string::npos) return true;
  return false;
}

bool IsBathroomObject(const RoomObject& thing) { return NameContainsAny(thing, kBathroomWords); }
bool IsKitchenObject(const RoomObject& thing) { return NameContainsAny(thing, kKitchenWords); }
bool IsShopObject(const RoomObject& thing) { return NameContainsAny(thing, kShopWords); }
bool IsPetObject(const RoomObject& thing) { return NameContainsAny(thing, kPetWords); }

// The first row with the kind decides the answer, whatever other bits are set.
bool RoomFlagsMatchKind(int32_t kind, uint16_t room_flags) {
  for (const KindFlag& row : kKindFlags)
    if (row.kind == kind) return (room_flags & row.bit) != 0;
  return false;
}

// The first rule that applies wins. A room with a fridge and a toilet and zero counters is a
// bathroom, because bathroom words are checked before kitchen words.
int32_t RoomKindFromContents(const LotRoom& room) {
  if (room.outside) return kMsgOutside;
  if (room.bathroom_count > 0) return kMsgBathroom;
  if (room.bedroom_count > 0) return kMsgBedroom;
  if (AnyMatches(room, &IsBathroomObject)) return kMsgBathroom;
  if (AnyMatches(room, &IsKitchenObject)) return kMsgKitchen;
  if (AnyMatches(room, &IsShopObject)) return kMsgShop;

  double totals[std::size(kVoteTable)] = {};
  for (const RoomObject& thing : room.objects) {
    if (IsPetObject(thing)) continue;
    // Counts only the vote-table bits in the thing's flags.
    int bits = 0;
    for (const VoteRow& row : kVoteTable)
      if (thing.room_flags & row.bit) ++bits;
    // A thing suited to three or four kinds says nothing about this room.
    if (bits == 0 || bits > 2) continue;
    // Each voting thing splits one vote among its bits. A chair with 0x08|0x20 gives 0.5 to living
    // and 0.5 to dining, while a study lamp (0x80) gives 1.0 to study, so study wins.
    for (size_t i = 0; i < std::size(kVoteTable); ++i)
      if (thing.room_flags & kVoteTable[i].bit) totals[i] += 1.0 / bits;
  }
  // Strict > keeps the earlier row on equal totals: a sofa (0x08) and a table (0x20) each give
  // 1.0, and living room wins.
  size_t best = 0;
  for (size_t i = 1; i < std::size(kVoteTable); ++i)
    if (totals[i] > totals[best]) best = i;
  // All totals at zero means no thing voted, so the generic room kind is used.
  if (totals[best] > 0) return kVoteTable[best].kind;
  return kMsgRoom;
}

// Two passes: the first counts rooms per (kind, level) and collects the levels, and the second
// builds the names in input order.
std::vector<NamedRoom> NameLotRooms(const std::vector<LotRoom>& rooms) {
  std::set<int32_t> levels;
  std::vector<int32_t> kinds;
  std::map<std::pair<int32_t, int32_t>, int> shared;
  for (const LotRoom& room : rooms) {
    levels.insert(room.level);
    kinds.push_back(RoomKindFromContents(room));
    ++shared[{kinds.back(), room.level}];
  }
  std::map<std::pair<int32_t, int32_t>, int> running;
  std::vector<NamedRoom> named;
  named.reserve(rooms.size());
  for (size_t i = 0; i < rooms.size(); ++i) {
    const LotRoom& room = rooms[i];
    const std::pair<int32_t, int32_t> key{kinds[i], room.level};
    std::string name = ModText(kinds[i]);
    // Only kinds shared on one level get numbers, starting at 1 in input order. Two bedrooms and
    // one kitchen on level 1 give "Bedroom 1", "Kitchen", "Bedroom 2".
    if (shared[key] >= 2) name += FormatString(" %d", ++running[key]);
    // The floor suffix depends on the lot as a whole, so every room gets it once any two rooms
    // differ in level.
    if (levels.size() > 1) name += ", " + FormatString(ModText(kMsgFloor), room.level);
    named.push_back({room.room_id, std::move(name), room.size, kinds[i]});
  }
  return named;
}

std::vector<NamedRoom> BuildLotRooms(const std::vector<ObjectInfo>& things, const RoomInfoReader& read_room,
                                     const DefinitionNameReader& read_name) {
  // Keyed by id, so the rooms come out in ascending id order, whatever order the things arrive in.
  std::map<int32_t, LotRoom> open;  // ascending room id
  for (const ObjectInfo& thing : things) {
    // Things outside any room (-1) open nothing and are listed nowhere.
    if (thing.room == -1) continue;
    auto found = open.find(thing.room);
    if (found == open.end()) {
      RoomInfo info;
      // An unreadable room is tried again with the next thing standing in it.
      if (!read_room(thing.room, &info)) continue;
      LotRoom room;
      room.room_id = thing.room;
      // The level comes from the thing that opened the room, which may not be the first thing in
      // it if an earlier read failed.
      room.level = thing.level;
      room.size = info.size;
      room.outside = info.outside;
      room.bedroom_count = info.bedroom_count;
      room.bathroom_count = info.bathroom_count;
      found = open.emplace(thing.room, std::move(room)).first;
    }
    // A person still opens a room but is never added to it. A room holding only a Sim therefore
    // gets the generic room kind, and read_name is never asked about persons.
    if (!thing.is_person) found->second.objects.push_back({read_name(thing), thing.room_flags});
  }
  std::vector<LotRoom> rooms;
  rooms.reserve(open.size());
  for (auto& entry : open) rooms.push_back(std::move(entry.second));
  return NameLotRooms(rooms);
}

std::vector<NamedRoom> BuildLotRooms(const std::vector<ObjectInfo>& things) {
  return BuildLotRooms(things, &ReadRoomInfo, &ObjectDefinitionName);
}

// The first room with the id wins; an empty string when none has it.
std::string RoomNameById(const std::vector<NamedRoom>& rooms, int32_t room_id) {
  for (const NamedRoom& room : rooms)
    if (room.room_id == room_id) return room.name;
  return {};
}
