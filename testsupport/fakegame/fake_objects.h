// The lot's objects in the fake game: the ObjectModule at H +20 ([0xA67044] = G,
// [G] = H) with its object and person vectors (each object points back to it at
// +220), objects, persons and parts of
// multi-tile objects, definitions with their attribute words, the buy catalogue at
// [[[0xA63570] +196] +112], the current tool at [0xA67108], and the game functions
// the object calls use, as fakes: the five StringSet functions over a table keyed
// by (source, set id, type tag), PersonNeighborId, ObjectModule::ShowHelpTip,
// ObjectType::TreeTable, cObjPickerTool::OpenMenu (slot 30) and cXObject::SaleValue.
//
// Written from the game's documented layouts with literal offsets, not from the
// mod's constants.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fakegame/fake_game.h"

enum class FakeObjectKind : uint8_t { kObject, kPerson, kMultiTile, kPortal };

struct FakeDefinitionSpec {
  std::string name;
  uint32_t source = 0;  // 0: a fresh source of its own
  std::map<int, uint16_t> attributes;  // word index -> value
};

struct FakeObjectSpec {
  FakeObjectKind kind = FakeObjectKind::kObject;
  uint32_t definition = 0;
  int32_t x = 0;  // sixteenths of a tile; the placement's tile is x >> 4, y >> 4
  int32_t y = 0;
  int32_t level = 1;
  bool placed = true;
  int32_t id = -1;  // -1: its 1-based place in the object vector
  std::map<int, int16_t> data;  // ObjectData word -> value
  // Persons only.
  uint32_t person_flags = 0;
  int32_t age = 30;  // -1: the age cannot be read
  uint16_t kind_flags = 0;
};

struct FakeInteraction {
  int32_t flags = 0;
  int32_t name_index = 0;
};

// One call of cObjPickerTool::OpenMenu as the fake saw it.
struct FakeMenuCall {
  uint32_t tool = 0;
  uint32_t a = 0;
  uint32_t b = 0;
  uint32_t object_id = 0;
  std::vector<uint8_t> event;  // the 48 bytes
};

class FakeObjects {
 public:
  // Room for `capacity` object pointers and 128 persons.
  explicit FakeObjects(FakeGame& game, uint32_t capacity = 1024);

  FakeGame& game() { return game_; }
  uint32_t module() const { return module_; }
  // Where the object vector's storage begins (entry i at +4i).
  uint32_t object_vector() const { return objects_; }

  // Classes of the game as the kit defines them.
  FakeClass module_class, object_class, person_class, multi_tile_class, portal_class;
  FakeClass catalog_class, picker_class, move_tool_class, build_tool_class, product_class;

  uint32_t Definition(const FakeDefinitionSpec& spec);
  void SetAttribute(uint32_t definition, int word, uint16_t value);
  uint32_t SourceOf(uint32_t definition) const;

  // Appended to the object vector (persons to the person vector too).
  uint32_t Add(const FakeObjectSpec& spec);
  // An object not in any vector (a part of a multi-tile object, say).
  uint32_t NewLoose(const FakeObjectSpec& spec);
  void SetData(uint32_t object, int word, int16_t value);
  void SetPlacement(uint32_t object, int32_t tile_x, int32_t tile_y, int32_t level);
  // first +400 -> next ... ; every part's +404 = first; the lead's +404 as given.
  void ChainParts(uint32_t lead, const std::vector<uint32_t>& parts);
  // A null entry in the object vector.
  void AddNull();
  // The object's entry in the object vector made null (the game deleted it).
  void Remove(uint32_t object);
  // The object vector's end set to hold `count` pointers (what lies past the added
  // entries is 0).
  void SetObjectCount(uint32_t count);
  // Raw vector bounds (a damaged vector).
  void SetObjectVector(uint32_t begin, uint32_t end);
  // The object module replaced by a new one over the same vectors; or removed.
  uint32_t ReplaceModule();
  void RemoveModule();
  void SetHelpTip(int32_t value);

  // The buy catalogue: its object is made on first use.
  uint32_t Catalog();
  uint32_t AddProduct(const std::string& name, uint32_t definition);
  void RenameProduct(uint32_t product, const std::string& name);
  // A new catalogue object with the same products.
  uint32_t ReplaceCatalog();
  // The catalogue object replaced by one of another class.
  void MakeCatalogForeign();

  // String sets.
  void SetStrings(uint32_t definition, uint32_t set_id, uint32_t tag, const std::vector<std::string>& strings);
  void SetLoadResult(uint32_t result) { load_result_ = result; }
  void FaultGetAfter(int strings) { fault_get_after_ = strings; }
  void FaultConstruct(bool fault) { fault_construct_ = fault; }
  // The constructor also writes this byte of the set object (0: none), as a larger
  // game object would.
  void WriteSetByte(uint32_t offset) { set_byte_ = offset; }
  int constructs() const { return constructs_; }
  int destructs() const { return destructs_; }

  void SetNeighborId(uint32_t person, int32_t id);
  // The person's age (+1540, 16 bits): 1 to 17 is a child.
  void SetAge(uint32_t person, uint16_t age);
  int help_tip_calls() const { return help_tip_calls_; }
  uint32_t NewTreeTable(const std::vector<FakeInteraction>& entries);
  // A table whose count and entry array are as given, whatever they hold.
  uint32_t NewRawTreeTable(int32_t count, uint32_t entries);
  void SetTreeTable(uint32_t definition, uint32_t table);
  void FaultTreeTable(bool fault) { fault_tree_ = fault; }
  void SetSaleValue(uint32_t object, int32_t value);
  int sale_calls() const { return sale_calls_; }

  // Tools: the picker (slot 30 holding OpenMenu), a move tool, a build tool; the
  // current tool global.
  uint32_t NewTool(const FakeClass& cls);
  void SetCurrentTool(uint32_t tool);
  const std::vector<FakeMenuCall>& menu_calls() const { return menu_calls_; }

 private:
  uint32_t NewObjectRecord(const FakeObjectSpec& spec);
  void WriteObjectEnd();
  void InstallFunctions();

  FakeGame& game_;
  uint32_t holder_ = 0;  // H
  uint32_t module_ = 0;
  uint32_t objects_ = 0;
  uint32_t capacity_ = 0;
  uint32_t object_count_ = 0;
  uint32_t persons_ = 0;
  uint32_t person_count_ = 0;
  std::map<uint32_t, uint32_t> attributes_of_;  // definition -> attribute array

  uint32_t catalog_ = 0;
  std::vector<uint32_t> products_;
  uint32_t product_array_ = 0;
  uint32_t product_capacity_ = 0;

  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::vector<uint32_t>> strings_;
  struct SetState {
    uint32_t source = 0, id = 0, tag = 0;
  };
  std::map<uintptr_t, SetState> sets_;
  uint32_t load_result_ = 0;
  int fault_get_after_ = -1;
  bool fault_construct_ = false;
  uint32_t set_byte_ = 0;
  int constructs_ = 0;
  int destructs_ = 0;

  std::map<uint32_t, int32_t> neighbor_ids_;
  int help_tip_calls_ = 0;
  std::map<uint32_t, uint32_t> tree_tables_;
  bool fault_tree_ = false;
  std::map<uint32_t, int32_t> sale_values_;
  int sale_calls_ = 0;
  std::vector<FakeMenuCall> menu_calls_;
};
