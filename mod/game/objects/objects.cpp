/*
 * Reads the lot's objects and Sims straight from game memory, through the ObjectModule reached
 * from the game's root record. The module's object and person vectors are walked with a bounded
 * pointer walk. ListObjectsFiltered keeps placed objects of qualifying kinds, drops those whose
 * definition name starts with a system prefix, and reduces each multi-part group to its
 * representative parts before filling ObjectInfo. Small helpers read an object's attribute words
 * through its attribute pointer and its data words inline in the object, and combine them across a
 * multi-tile footprint. Two time-held caches, the lot fingerprint and tutorial presence, are reset
 * by ClearObjectReaderCaches.
 */
#include "mod/game/objects/objects.h"

#include <algorithm>
#include <map>
#include <optional>

#include "mod/core/clock.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/lot/rooms.h"

// An object whose definition name starts with any of these counts as a system object, which
// ListObjectsFiltered skips; matching is by prefix, so "Portal - Pedestrian" counts.
const char* const SystemObjectPrefixes[kSystemObjectPrefixCount] = {
    "Portal - ", "Phone Line", "PlumbBob", "Location - ", "Ped Marker", "ReserveTile",
};

namespace {

// The root record H = [[0xA67044]] and the ObjectModule.
constexpr uint32_t kRootObjectModule = 20;
// Begin and end pointers of the module's object vector and person vector, and the word that is
// non-zero while a help tip waits.
constexpr uint32_t kModuleObjectsBegin = 24;
constexpr uint32_t kModuleObjectsEnd = 28;
constexpr uint32_t kModulePersonsBegin = 128;
constexpr uint32_t kModulePersonsEnd = 132;
constexpr uint32_t kModuleHelpTip = 164;

// cXObject.
constexpr uint32_t kObjectData = 74;
// Object id (16 bits), x and y, then the packed placement word: level in bits 16 to 23, tile x in
// 8 to 15, tile y in 0 to 7, and 0xFFFF in the low half when the object is not placed.
constexpr uint32_t kObjectId = 240;
constexpr uint32_t kObjectX = 244;
constexpr uint32_t kObjectY = 248;
constexpr uint32_t kObjectPlacement = 252;
constexpr uint32_t kObjectAttributes = 284;
constexpr uint32_t kObjectDefinition = 288;
// Multi-tile objects link their parts: each part points to the next, and the object points to its
// first.
constexpr uint32_t kPartNext = 400;
constexpr uint32_t kPartFirst = 404;

// cXPerson.
constexpr uint32_t kPersonFlags = 276;
constexpr uint32_t kPersonAge = 1540;
constexpr uint32_t kPersonKindFlags = 1554;
constexpr uint32_t kPersonSelected = 0x02;

// ObjectDefinition.
constexpr uint32_t kDefinitionSource = 0;
constexpr uint32_t kDefinitionAttributes = 96;

// Attribute and data words.
constexpr int kAttrKind = 9;
// Attribute words are 16-bit entries of the array the attribute pointer refers to; data words are
// 16-bit entries stored in the object itself from byte 74.
constexpr int kAttrGroup = 10;
constexpr int kAttrOrder = 11;
constexpr int kAttrRoomFlags = 39;
constexpr int kAttrFunctionFlags = 40;
constexpr int kAttrCatalogSet = 41;
constexpr int kDataFacing = 1;
constexpr int kDataRestsOn = 2;
constexpr int kDataFlags = 8;
constexpr int kDataBroken = 15;
constexpr int kDataDirt = 39;

// A door has bit 0x10 set and bit 0x04 clear in data word 8: flags 0x18 mask to 0x10 and count as
// a door, while 0x14 masks to 0x14 and does not.
constexpr uint16_t kDoorMask = 0x14;
constexpr uint16_t kDoorBits = 0x10;
constexpr uint16_t kStandOnMask = 0x1C;
constexpr uint16_t kNeverDirty = 0x20;
// Dirt counts only above 400, and never when data flag 0x20 is set.
constexpr int32_t kDirtyAbove = 400;
constexpr uint16_t kNotPlaced = 0xFFFF;

// Hold times of the two caches and the number of objects the fingerprint mixes, with the standard
// 32-bit FNV offset basis and prime.
constexpr uint64_t kFingerprintHoldMs = 500;
constexpr uint64_t kTutorialHoldMs = 1000;
constexpr int kFingerprintObjects = 12;
constexpr uint32_t kFnvBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

struct FingerprintCache {
  uint32_t value = 0;
  uint64_t computed_at = 0;
};

// Tutorial presence as last evaluated, with the module and the time it was evaluated under.
struct TutorialCache {
  bool evaluated = false;
  uint32_t module = 0;
  uint64_t evaluated_at = 0;
  bool present = false;
};

FingerprintCache g_fingerprint;
TutorialCache g_tutorial;

// A game vector of 32-bit pointers: where it begins and how many entries it holds;
// 0 entries when it ends before it begins.
struct PointerVector {
  uint32_t begin = 0;
  uint32_t count = 0;
};

// Reads the begin and end pointers at the given offsets: begin 0x2000 and end 0x200C give 3
// entries, while a zero begin or an end before begin gives an empty vector.
PointerVector ReadPointerVector(uint32_t owner, uint32_t begin_offset, uint32_t end_offset) {
  PointerVector vector;
  vector.begin = ReadPointerOr(owner + begin_offset, 0);
  const uint32_t end = ReadPointerOr(owner + end_offset, 0);
  if (vector.begin == 0 || end < vector.begin) return {};
  vector.count = (end - vector.begin) / 4;
  return vector;
}

uint32_t EntryOf(const PointerVector& vector, uint32_t index) { return ReadPointerOr(vector.begin + 4 * index, 0); }

uint32_t DefinitionOf(uint32_t object) { return ReadPointerOr(object + kObjectDefinition, 0); }

// Data word n lies at byte 74 + 2n of the object, so word 8 sits at byte 90; false when the read
// fails.
bool ReadDataWord(uint32_t object, int word, int16_t& value) {
  return SafeRead(object + kObjectData + 2 * static_cast<uint32_t>(word), &value, sizeof value);
}

bool PrefixOf(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// One FNV-1a step, xor then multiply, applied to a whole 32-bit word rather than to a single byte.
uint32_t Mix(uint32_t hash, uint32_t word) { return (hash ^ word) * kFnvPrime; }

// Kinds 2, 4 and 34 are listed; 7 only with a catalogue string set; 8 is a portal.
bool Qualifies(uint32_t object, bool include_portals) {
  // Kind 8 is listed only when portals are wanted and the object passes the cXPortal class test.
  const int16_t kind = ObjectAttribute(object, kAttrKind);
  if (kind == 8) return include_portals && IsPortal(object);
  if (kind == 2 || kind == 4 || kind == 34) return true;
  return kind == 7 && ObjectAttribute(object, kAttrCatalogSet) != 0;
}

}  // namespace

// Orders keys by type, then by group, as the std::map of exact catalogue keys needs.
bool operator<(const struct CatalogKey& a, const struct CatalogKey& b) {
  return a.type_key != b.type_key ? a.type_key < b.type_key : a.group_key < b.group_key;
}

bool operator==(const struct CatalogKey& a, const struct CatalogKey& b) {
  return a.type_key == b.type_key && a.group_key == b.group_key;
}

// Follows the root address, then H, then the module pointer at H + 20; any zero link, or a module
// that fails the class test, gives 0, which the readers here take as no object module.
uint32_t FindObjectModule() {
  const uint32_t root = ReadPointerOr(GameAddress(kGameRootObject), 0);
  if (root == 0) return 0;
  const uint32_t h = ReadPointerOr(root, 0);
  if (h == 0) return 0;
  const uint32_t module = ReadPointerOr(h + kRootObjectModule, 0);
  return module != 0 && IsA(module, "ObjectModule") ? module : 0;
}

// Ids are 1-based indices into the object vector: id 1 reads entry 0, and an id that is not
// positive or lies above the entry count gives 0.
uint32_t ObjectById(int32_t id) {
  if (id <= 0) return 0;
  const uint32_t module = FindObjectModule();
  if (module == 0) return 0;
  const PointerVector objects = ReadPointerVector(module, kModuleObjectsBegin, kModuleObjectsEnd);
  if (static_cast<uint32_t>(id) > objects.count) return 0;
  return EntryOf(objects, static_cast<uint32_t>(id) - 1);
}

// ObjectInfo is reset first, so no field survives from an earlier object. A placement word of
// 0x00010305 gives level 1 and a room lookup at tile (3, 5).
bool ReadObjectInfo(uint32_t object, ObjectInfo& info) {
  if (object == 0 || !IsA(object, "cXObject")) return false;
  info = ObjectInfo{};
  info.object = object;
  info.id = ReadInt16Or(object + kObjectId, 0);
  info.x = ReadIntOr(object + kObjectX, 0);
  info.y = ReadIntOr(object + kObjectY, 0);
  const uint32_t placement = static_cast<uint32_t>(ReadIntOr(object + kObjectPlacement, 0));
  info.level = static_cast<int32_t>((placement >> 16) & 0xFF);
  info.room = RoomOfTile(info.level, static_cast<int32_t>((placement >> 8) & 0xFF),
                         static_cast<int32_t>(placement & 0xFF));
  info.is_person = IsA(object, "cXPerson");
  info.function_flags = static_cast<uint16_t>(ObjectAttribute(object, kAttrFunctionFlags));
  info.room_flags = static_cast<uint16_t>(ObjectAttribute(object, kAttrRoomFlags));
  // The parts of a multi-tile object carry the flags of the product they belong to.
  if (info.function_flags == 0 && ObjectAttribute(object, kAttrGroup) != 0) {
    // Only a grouped part with zero function flags takes its product's flags, read from the
    // catalogue entry's attribute array at the same word offsets.
    const std::optional<CatalogEntry> entry = GameModelNeighbours().catalog_entry_of_object(object);
    if (entry && entry->attributes != 0) {
      info.function_flags = ReadInt16Or(entry->attributes + 2 * kAttrFunctionFlags, 0);
      info.room_flags = ReadInt16Or(entry->attributes + 2 * kAttrRoomFlags, 0);
    }
  }
  return true;
}

// Gathers, for each catalogue key of the grouped members, whether any part has a catalogue string
// set and the lowest order word; members with group word 0 are ignored.
PartGroups CollectPartGroups(const std::vector<PartGroupMember>& members) {
  PartGroups groups;
  for (const PartGroupMember& m : members) {
    if (m.group_word == 0) continue;
    // operator[] creates the entry as false, so every grouped key gets one even when none of its
    // parts has a set.
    bool& has = groups.has_catalog_part[m.key];
    if (m.catalog_set != 0) has = true;
    auto found = groups.lowest_order.find(m.key);
    if (found == groups.lowest_order.end())
      groups.lowest_order.emplace(m.key, m.order_word);
    else
      found->second = std::min(found->second, m.order_word);
  }
  return groups;
}

// Ungrouped members are always kept. When some part of a key has a catalogue set, exactly the
// parts with a set are kept; otherwise the parts whose order word equals the key's lowest are
// kept. Parts of one key with orders 2, 0 and 1 and no set keep only the order-0 part; ties keep
// several.
bool KeepsGroupPart(const PartGroups& groups, const PartGroupMember& m) {
  if (m.group_word == 0) return true;
  const auto has = groups.has_catalog_part.find(m.key);
  if (has != groups.has_catalog_part.end() && has->second) return m.catalog_set != 0;
  const auto lowest = groups.lowest_order.find(m.key);
  return lowest == groups.lowest_order.end() || m.order_word == lowest->second;
}

// The result is index-aligned with members, which ListObjectsFiltered relies on to pair each flag
// back with its collected object.
std::vector<bool> SelectGroupParts(const std::vector<PartGroupMember>& members) {
  const PartGroups groups = CollectPartGroups(members);
  std::vector<bool> keep;
  keep.reserve(members.size());
  for (const PartGroupMember& m : members) keep.push_back(KeepsGroupPart(groups, m));
  return keep;
}

std::vector<ObjectInfo> ListObjectsFiltered(bool include_portals) {
  std::vector<ObjectInfo> listed;
  const uint32_t module = FindObjectModule();
  if (module == 0) return listed;
  const PointerVector objects = ReadPointerVector(module, kModuleObjectsBegin, kModuleObjectsEnd);
  // A damaged vector this long is not a lot the game could hold.
  if (objects.count > kMaxLotObjects) return listed;

  // The first pass keeps placed, qualifying, non-system objects; the part-group choice needs all
  // of them before any one is dropped.
  std::vector<uint32_t> collected;
  GameVectorWalk walk;
  StartGamePointerWalk(walk, objects.begin, objects.count);
  for (uint32_t i = 0; i < objects.count; ++i) {
    const uint32_t object = GamePointerAt(walk, i);
    if (object == 0 || !IsPlaced(object) || !Qualifies(object, include_portals)) continue;
    if (IsSystemObject(object)) continue;
    collected.push_back(object);
  }

  std::vector<PartGroupMember> members;
  members.reserve(collected.size());
  for (uint32_t object : collected) {
    PartGroupMember m;
    // Only grouped members get a key, an order and a set; the others keep their defaults and are
    // always kept.
    m.group_word = static_cast<uint16_t>(ObjectAttribute(object, kAttrGroup));
    if (m.group_word != 0) {
      m.key = CatalogKey(object);
      m.order_word = static_cast<uint16_t>(ObjectAttribute(object, kAttrOrder));
      m.catalog_set = static_cast<uint16_t>(ObjectAttribute(object, kAttrCatalogSet));
    }
    members.push_back(m);
  }
  const std::vector<bool> keep = SelectGroupParts(members);

  for (size_t i = 0; i < collected.size(); ++i) {
    ObjectInfo info;
    // An object that fails the cXObject test in ReadObjectInfo is dropped even when it was chosen
    // to be kept.
    if (keep[i] && ReadObjectInfo(collected[i], info)) listed.push_back(info);
  }
  return listed;
}

std::vector<ObjectInfo> ListLotObjects() { return ListObjectsFiltered(false); }

std::vector<ObjectInfo> ListLotObjectsAndPortals() { return ListObjectsFiltered(true); }

std::vector<uint32_t> ListLotPersons() {
  std::vector<uint32_t> persons;
  const uint32_t module = FindObjectModule();
  if (module == 0) return persons;
  const PointerVector vector = ReadPointerVector(module, kModulePersonsBegin, kModulePersonsEnd);
  // Unlike the object list, an oversized person vector is clamped to its first kMaxLotPersons
  // entries rather than rejected.
  const uint32_t count = std::min(vector.count, kMaxLotPersons);
  GameVectorWalk walk;
  StartGamePointerWalk(walk, vector.begin, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t person = GamePointerAt(walk, i);
    if (person != 0 && IsPlaced(person)) persons.push_back(person);
  }
  return persons;
}

std::vector<PlacedObject> ListPlacedObjects() {
  std::vector<PlacedObject> placed;
  const uint32_t module = FindObjectModule();
  if (module == 0) return placed;
  const PointerVector objects = ReadPointerVector(module, kModuleObjectsBegin, kModuleObjectsEnd);
  const uint32_t count = std::min(objects.count, kMaxLotObjects);
  GameVectorWalk walk;
  StartGamePointerWalk(walk, objects.begin, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t object = GamePointerAt(walk, i);
    if (object == 0) continue;
    uint32_t placement = 0;
    // An unreadable placement word keeps the object, with tile (0, 0) on level 0, just as IsPlaced
    // treats an unreadable word as placed.
    const bool read = SafeRead(object + kObjectPlacement, &placement, sizeof placement);
    if (read && (placement & 0xFFFF) == kNotPlaced) continue;
    PlacedObject p;
    p.object = object;
    p.id = ReadInt16Or(object + kObjectId, 0);
    p.tile_x = static_cast<int32_t>((placement >> 8) & 0xFF);
    p.tile_y = static_cast<int32_t>(placement & 0xFF);
    p.level = static_cast<int32_t>((placement >> 16) & 0xFF);
    placed.push_back(p);
  }
  return placed;
}

uint32_t SelectedPerson() {
  const uint32_t module = FindObjectModule();
  if (module == 0) return 0;
  const PointerVector vector = ReadPointerVector(module, kModulePersonsBegin, kModulePersonsEnd);
  const uint32_t count = std::min(vector.count, kMaxLotPersons);
  GameVectorWalk walk;
  StartGamePointerWalk(walk, vector.begin, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t person = GamePointerAt(walk, i);
    if (person == 0 || !IsA(person, "cXPerson")) continue;
    // The first Sim with selection bit 0x02 in its flags word wins; non-Sims are skipped.
    if ((static_cast<uint32_t>(ReadIntOr(person + kPersonFlags, 0)) & kPersonSelected) != 0) return person;
  }
  return 0;
}

int32_t PersonKind(uint32_t person) {
  // Kind flag 0x02 gives 3 and flag 0x04 gives 2, tested in that order and before age matters. An
  // age of 1 to 17 is a child, while 0, 18 and above, or an unreadable age count as an adult.
  const uint16_t kind_flags = ReadInt16Or(person + kPersonKindFlags, 0);
  if ((kind_flags & 0x02) != 0) return 3;
  if ((kind_flags & 0x04) != 0) return 2;
  uint16_t age = 0;
  if (!SafeRead(person + kPersonAge, &age, sizeof age)) return kPersonAdult;
  return age >= 1 && age <= 17 ? kPersonChild : kPersonAdult;
}

bool IsPlaced(uint32_t object) {
  uint32_t placement = 0;
  // Unreadable memory counts as placed; only a low half of 0xFFFF means the object is not placed.
  if (!SafeRead(object + kObjectPlacement, &placement, sizeof placement)) return true;
  return (placement & 0xFFFF) != kNotPlaced;
}

bool IsPortal(uint32_t object) { return object != 0 && IsA(object, "cXPortal"); }

bool IsDoor(uint32_t object) {
  int16_t flags = 0;
  return ReadDataWord(object, kDataFlags, flags) && (static_cast<uint16_t>(flags) & kDoorMask) == kDoorBits;
}

bool TestObjectFlags1C(uint32_t object) {
  int16_t flags = 0;
  // True when any of bits 0x04, 0x08 or 0x10 is set in data word 8.
  return ReadDataWord(object, kDataFlags, flags) && (static_cast<uint16_t>(flags) & kStandOnMask) != 0;
}

uint16_t ObjectDataWord2(uint32_t object) {
  int16_t word = 0;
  return ReadDataWord(object, kDataRestsOn, word) ? static_cast<uint16_t>(word) : 0;
}

int32_t ObjectFacing(uint32_t object) {
  int16_t word = 0;
  // Only the low three bits hold the facing, so the result runs from 0 to 7, and is 0 when the
  // word cannot be read.
  return ReadDataWord(object, kDataFacing, word) ? (word & 7) : 0;
}

// An object that is not multi-tile is its own footprint. For a multi-tile one, the chain starts at
// its first part, or at the object itself when that pointer is 0, and follows next links until 0
// or kMaxObjectParts, which also ends a chain that loops.
std::vector<uint32_t> ObjectFootprint(uint32_t object) {
  std::vector<uint32_t> parts;
  if (object == 0 || !IsA(object, "cXObject")) return parts;
  if (!IsA(object, "cXMTObject")) {
    parts.push_back(object);
    return parts;
  }
  const uint32_t first = ReadPointerOr(object + kPartFirst, 0);
  for (uint32_t part = first != 0 ? first : object; part != 0 && parts.size() < kMaxObjectParts;
       part = ReadPointerOr(part + kPartNext, 0))
    parts.push_back(part);
  return parts;
}

// Largest value of a data word over all parts; it starts at 0, so negative or unreadable words
// never bring the result below 0.
int32_t MaxFootprintDataWord(uint32_t object, int word) {
  int32_t largest = 0;
  for (uint32_t part : ObjectFootprint(object)) {
    int16_t value = 0;
    if (ReadDataWord(part, word, value)) largest = std::max<int32_t>(largest, value);
  }
  return largest;
}

bool IsObjectBroken(uint32_t object) { return MaxFootprintDataWord(object, kDataBroken) > 0; }

// Dirty when any part's dirt word exceeds 400 and the object itself, not its parts, lacks flag
// 0x20; an unreadable flags word counts as dirty.
bool IsObjectDirty(uint32_t object) {
  if (MaxFootprintDataWord(object, kDataDirt) <= kDirtyAbove) return false;
  int16_t flags = 0;
  return !(ReadDataWord(object, kDataFlags, flags) && (static_cast<uint16_t>(flags) & kNeverDirty) != 0);
}

// Attribute word n of a definition sits at byte 2n of its attribute array and is returned
// unsigned; 0 for a missing definition or a missing array.
uint16_t DefinitionAttribute(uint32_t definition, int word) {
  if (definition == 0) return 0;
  const uint32_t attributes = ReadPointerOr(definition + kDefinitionAttributes, 0);
  if (attributes == 0) return 0;
  return ReadInt16Or(attributes + 2 * static_cast<uint32_t>(word), 0);
}

// The same read through the object's own attribute pointer, but signed, so callers cast to 16 bits
// unsigned where a word is a set id or a flags word.
int16_t ObjectAttribute(uint32_t object, int word) {
  const uint32_t attributes = ReadPointerOr(object + kObjectAttributes, 0);
  if (attributes == 0) return 0;
  return static_cast<int16_t>(ReadInt16Or(attributes + 2 * static_cast<uint32_t>(word), 0));
}

// The type key is the definition's first 32-bit word and the group key is the object's attribute
// word 10; an object without a definition keeps the key's default type.
struct CatalogKey CatalogKey(uint32_t object) {
  struct CatalogKey key;
  const uint32_t definition = DefinitionOf(object);
  if (definition != 0) key.type_key = static_cast<uint32_t>(ReadIntOr(definition + kDefinitionSource, 0));
  key.group_key = static_cast<uint16_t>(ObjectAttribute(object, kAttrGroup));
  return key;
}

bool IsSystemDefinitionName(std::string_view name) {
  for (const char* prefix : SystemObjectPrefixes)
    if (PrefixOf(name, prefix)) return true;
  return false;
}

// A zero definition is never a system definition.
bool IsSystemDefinition(uint32_t definition) {
  return definition != 0 && IsSystemDefinitionName(GameModelNeighbours().read_definition_name(definition));
}

bool IsSystemObject(uint32_t object) { return IsSystemDefinition(DefinitionOf(object)); }

// Only pedestrian and car portal names count as lot entries, and since matching is by prefix, text
// after either prefix is allowed.
bool IsLotEntryPortal(uint32_t object) {
  const std::string name = GameModelNeighbours().definition_name_or_empty(DefinitionOf(object));
  return PrefixOf(name, "Portal - Pedestrian") || PrefixOf(name, "Portal - Car");
}

// Returns the first object, placed or not, whose definition is named exactly "Tutorial".
uint32_t FindTutorialObject() {
  const uint32_t module = FindObjectModule();
  if (module == 0) return 0;
  const PointerVector objects = ReadPointerVector(module, kModuleObjectsBegin, kModuleObjectsEnd);
  const uint32_t count = std::min(objects.count, kMaxLotObjects);
  GameVectorWalk walk;
  StartGamePointerWalk(walk, objects.begin, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t object = GamePointerAt(walk, i);
    if (object != 0 && GameModelNeighbours().definition_name_or_empty(DefinitionOf(object)) == "Tutorial") return object;
  }
  return 0;
}

bool TutorialObjectPresent() {
  const uint32_t module = FindObjectModule();
  const uint64_t now = NowMs();
  // A held answer is reused for up to 1000 ms while the module stays the same; a module change
  // forces a rescan at once.
  if (g_tutorial.evaluated && g_tutorial.module == module && now - g_tutorial.evaluated_at < kTutorialHoldMs)
    return g_tutorial.present;
  g_tutorial.evaluated = true;
  g_tutorial.module = module;
  g_tutorial.evaluated_at = now;
  g_tutorial.present = FindTutorialObject() != 0;
  return g_tutorial.present;
}

bool HelpTipPending() {
  const uint32_t module = FindObjectModule();
  // A non-zero word at module byte 164 means a help tip is waiting.
  return module != 0 && ReadIntOr(module + kModuleHelpTip, 0) != 0;
}

uint32_t LotObjectsFingerprint() {
  if (FindObjectModule() == 0) {
    g_fingerprint = FingerprintCache{};
    return 0;
  }
  const uint64_t now = NowMs();
  // Only a non-zero value is held for 500 ms, so a lot with no mixed objects rescans on every
  // call.
  if (g_fingerprint.value != 0 && now - g_fingerprint.computed_at < kFingerprintHoldMs) return g_fingerprint.value;
  g_fingerprint.computed_at = now;

  std::vector<PlacedObject> placed = ListPlacedObjects();
  // Sorting by id makes the hash independent of the order of the object vector.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const PlacedObject& a, const PlacedObject& b) { return a.id < b.id; });
  uint32_t hash = kFnvBasis;
  int mixed = 0;
  const ModelNeighbours& neighbours = GameModelNeighbours();
  for (const PlacedObject& p : placed) {
    if (mixed == kFingerprintObjects) break;
    // Sims and objects without a positive sale value are left out; the first 12 others by id each
    // mix their id, tile x, tile y and level.
    if (IsA(p.object, "cXPerson") || neighbours.object_sale_value(p.object) <= 0) continue;
    for (int32_t word : {p.id, p.tile_x, p.tile_y, p.level}) hash = Mix(hash, static_cast<uint32_t>(word));
    ++mixed;
  }
  // Setting the low bit keeps a real fingerprint non-zero, so 0 means either no module or nothing
  // mixed.
  g_fingerprint.value = mixed > 0 ? (hash | 1u) : 0;
  return g_fingerprint.value;
}

void ClearObjectReaderCaches() {
  g_fingerprint = FingerprintCache{};
  g_tutorial = TutorialCache{};
}
