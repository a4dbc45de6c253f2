// The lot's objects and people as the mod reads them: the game's object module,
// one object as a flat record, the lot's lists under fixed filters, the selected
// Sim, simple questions about an object, and a cheap fingerprint of the lot's
// saleable things.
//
// Everything is read through the guarded readers and the class test; nothing here
// writes game memory, calls the game itself (the sale value goes through the model's
// neighbour table) or logs. Pointers handed out are the game's: callers keep ids,
// not pointers, across ticks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One lot object as the rest of the mod sees it.
struct ObjectInfo {
  uint32_t object = 0;  // the cXObject
  int32_t id = 0;
  int32_t x = 0;  // sixteenths of a tile
  int32_t y = 0;
  int32_t level = 0;
  int32_t room = -1;
  bool is_person = false;
  uint16_t function_flags = 0;
  uint16_t room_flags = 0;
};

// One placed object with its tile from the placement word.
struct PlacedObject {
  uint32_t object = 0;
  int32_t id = 0;
  int32_t tile_x = 0;
  int32_t tile_y = 0;
  int32_t level = 0;
};

// The catalogue key of an object: its definition's resource source and its group
// word (attribute 10). The function of the same name below reads it; where both are
// in sight the record is written `struct CatalogKey`.
struct CatalogKey {
  uint32_t type_key = 0;
  uint16_t group_key = 0;
};

bool operator<(const struct CatalogKey& a, const struct CatalogKey& b);
bool operator==(const struct CatalogKey& a, const struct CatalogKey& b);

// A catalogue product's entry: the name the buy catalogue sells it under, and its
// definition's attributes.
struct CatalogEntry {
  std::string name;         // UTF-8
  uint32_t attributes = 0;  // the product definition's ObjectAttributes
};

// Definition-name prefixes of the game's own technical objects, never listed.
constexpr int kSystemObjectPrefixCount = 6;
extern const char* const SystemObjectPrefixes[kSystemObjectPrefixCount];

// Caps: object pointers read from the object vector, entries of the person vector,
// parts of a multi-tile object.
constexpr uint32_t kMaxLotObjects = 20000;
constexpr uint32_t kMaxLotPersons = 64;
constexpr uint32_t kMaxObjectParts = 64;

// Person kinds (the interaction filter's): adult, child, and the two kinds the
// person's kind flags mark.
constexpr int32_t kPersonAdult = 0;
constexpr int32_t kPersonChild = 1;

uint32_t FindObjectModule();
uint32_t ObjectById(int32_t id);
// False (the record untouched) when the object is not a cXObject.
bool ReadObjectInfo(uint32_t object, ObjectInfo& info);
std::vector<ObjectInfo> ListObjectsFiltered(bool include_portals);
std::vector<ObjectInfo> ListLotObjects();
std::vector<ObjectInfo> ListLotObjectsAndPortals();
std::vector<uint32_t> ListLotPersons();
std::vector<PlacedObject> ListPlacedObjects();
uint32_t SelectedPerson();
int32_t PersonKind(uint32_t person);

// Placed unless the placement word reads with its low 16 bits 0xFFFF.
bool IsPlaced(uint32_t object);
bool IsPortal(uint32_t object);
bool IsDoor(uint32_t object);
// Objects with any of the flag bits 0x1C let other things stand on their tile.
bool TestObjectFlags1C(uint32_t object);
// The id of the object this one rests on (0 on the floor); 0 when unreadable.
uint16_t ObjectDataWord2(uint32_t object);
int32_t ObjectFacing(uint32_t object);
// The object alone, or a multi-tile object's parts in chain order (at most 64).
std::vector<uint32_t> ObjectFootprint(uint32_t object);
// The largest ObjectData word i over the object's parts, never below 0.
int32_t MaxFootprintDataWord(uint32_t object, int word);
bool IsObjectBroken(uint32_t object);
bool IsObjectDirty(uint32_t object);
uint16_t DefinitionAttribute(uint32_t definition, int word);
int16_t ObjectAttribute(uint32_t object, int word);
struct CatalogKey CatalogKey(uint32_t object);

bool IsSystemDefinitionName(std::string_view name);
bool IsSystemDefinition(uint32_t definition);
bool IsSystemObject(uint32_t object);
bool IsLotEntryPortal(uint32_t object);

uint32_t FindTutorialObject();
// Throttled: evaluated again when the object module changes or after 1000 ms.
bool TutorialObjectPresent();
bool HelpTipPending();
// Throttled: a non-zero value is kept for 500 ms; 0 without a lot or saleable thing.
uint32_t LotObjectsFingerprint();

// The part-group rule of the object lists: the parts of one multi-tile object share a
// catalogue key; of a group, the parts with a catalogue string set stay, or when none
// has one, the parts with the group's smallest order word. Objects with group word 0
// always stay. Answers, per input in order, whether it stays.
struct PartGroupMember {
  struct CatalogKey key;
  uint16_t group_word = 0;    // attribute word 10
  uint16_t order_word = 0;    // attribute word 11
  uint16_t catalog_set = 0;   // attribute word 41
};
std::vector<bool> SelectGroupParts(const std::vector<PartGroupMember>& members);
// The same rule for one member at a time, over what the whole list says of each
// group (members with group word 0 say nothing).
struct PartGroups {
  std::map<struct CatalogKey, bool> has_catalog_part;
  std::map<struct CatalogKey, uint16_t> lowest_order;
};
PartGroups CollectPartGroups(const std::vector<PartGroupMember>& members);
bool KeepsGroupPart(const PartGroups& groups, const PartGroupMember& member);

// Empties the fingerprint and tutorial caches (a new load; the test kit between tests).
void ClearObjectReaderCaches();
