#include "fakegame/fake_objects.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kRootGlobal = 0xA67044;
constexpr uint32_t kCatalogGlobal = 0xA63570;
constexpr uint32_t kToolGlobal = 0xA67108;

constexpr uint32_t kPersonNeighborId = 0x43AAC0;
constexpr uint32_t kSetConstruct = 0x58C2F0;
constexpr uint32_t kSetSource = 0x58EF00;
constexpr uint32_t kSetLoad = 0x58D4C0;
constexpr uint32_t kSetGet = 0x58CD60;
constexpr uint32_t kSetDestruct = 0x58C4B0;
constexpr uint32_t kShowHelpTip = 0x532060;
constexpr uint32_t kTreeTable = 0x596730;
constexpr uint32_t kOpenMenu = 0x621960;
constexpr uint32_t kSaleValue = 0x53ADC0;

constexpr uint32_t kObjectBytes = 432;
constexpr uint32_t kPersonBytes = 1600;
constexpr uint32_t kPersonCapacity = 128;
constexpr uint32_t kPage = 4096;

}  // namespace

FakeObjects::FakeObjects(FakeGame& game, uint32_t capacity) : game_(game), capacity_(capacity) {
  // Each class is defined with its name, base names and a size number. The picker's slot 30 is
  // then pointed at the menu function's address, so a virtual call through it reaches the OpenMenu
  // fake.
  module_class = game_.DefineClass({"ObjectModule", {}, 8});
  object_class = game_.DefineClass({"cXObject", {"cBaseObject"}, 40});
  person_class = game_.DefineClass({"cXPerson", {"cXObject", "cBaseObject"}, 40});
  multi_tile_class = game_.DefineClass({"cXMTObject", {"cXObject", "cBaseObject"}, 40});
  portal_class = game_.DefineClass({"cXPortal", {"cXObject", "cBaseObject"}, 40});
  catalog_class = game_.DefineClass({"Catalog", {"cTSWindow"}, 8});
  picker_class = game_.DefineClass({"cObjPickerTool", {"cTool"}, 40});
  move_tool_class = game_.DefineClass({"cMoveTool", {"cTool"}, 40});
  build_tool_class = game_.DefineClass({"cNewWallTool", {"cTool"}, 40});
  product_class = game_.DefineClass({"Product", {}, 4});
  game_.SetSlot(picker_class, 30, FakeGame::Rebase(kOpenMenu));

  // [0xA67044] = G, [G] = H, H +20 = the module (G and H kept when a test made them).
  uint32_t root = game_.ReadU32(FakeGame::Rebase(kRootGlobal));
  if (root == 0) {
    root = game_.Alloc(128);
    game_.SetGlobal(kRootGlobal, root);
  }
  holder_ = game_.ReadU32(root);
  if (holder_ == 0) {
    holder_ = game_.Alloc(64);
    game_.WriteU32(root, holder_);
  }
  // The objects array has one spare word beyond capacity. The persons array holds a fixed 128
  // entries.
  objects_ = game_.Alloc(4 * capacity_ + 4);
  persons_ = game_.Alloc(4 * kPersonCapacity);
  module_ = game_.NewObject(module_class, 192);
  // Begin at +24 and end at +28 both start at the array, giving an empty vector. Persons use +128
  // and +132 the same way.
  game_.WriteU32(module_ + 24, objects_);
  game_.WriteU32(module_ + 28, objects_);
  game_.WriteU32(module_ + 128, persons_);
  game_.WriteU32(module_ + 132, persons_);
  game_.WriteU32(holder_ + 20, module_);
  // The handlers capture this, so the object must outlive every game call that can reach them.
  InstallFunctions();
}

// Uses the spec's source, or a fresh 16-byte block when none is given. The name text goes at +24
// and the attribute block at +96. Attributes are 2-byte words indexed by number, so word 10 sits
// at +20. attributes_of_ remembers the block, and at() throws for a definition not made here.
uint32_t FakeObjects::Definition(const FakeDefinitionSpec& spec) {
  const uint32_t definition = game_.Alloc(128);
  const uint32_t attributes = game_.Alloc(256);  // words 0 to 127: the catalogue words end at 89
  const uint32_t source = spec.source != 0 ? spec.source : game_.Alloc(16);
  game_.WriteU32(definition + 0, source);
  game_.WriteU32(definition + 24, game_.NewText(spec.name));
  game_.WriteU32(definition + 96, attributes);
  for (const auto& [word, value] : spec.attributes) game_.WriteU16(attributes + 2 * static_cast<uint32_t>(word), value);
  attributes_of_[definition] = attributes;
  return definition;
}

void FakeObjects::SetAttribute(uint32_t definition, int word, uint16_t value) {
  game_.WriteU16(attributes_of_.at(definition) + 2 * static_cast<uint32_t>(word), value);
}

uint32_t FakeObjects::SourceOf(uint32_t definition) const { return game_.ReadU32(definition); }

uint32_t FakeObjects::NewObjectRecord(const FakeObjectSpec& spec) {
  const FakeClass* cls = &object_class;
  switch (spec.kind) {
    case FakeObjectKind::kPerson: cls = &person_class; break;
    case FakeObjectKind::kMultiTile: cls = &multi_tile_class; break;
    case FakeObjectKind::kPortal: cls = &portal_class; break;
    case FakeObjectKind::kObject: break;
  }
  const bool person = spec.kind == FakeObjectKind::kPerson;
  // A person with a negative age gets no age written, and its tail is placed on a page the mod
  // cannot read.
  const bool hidden_age = person && spec.age < 0;
  uint32_t object = 0;
  uint32_t hidden_page = 0;
  if (hidden_age) {
    // The person's tail from +1536 on an unreadable page of its own.
    const uint32_t block = game_.Alloc(kPersonBytes + 2 * kPage);
    // Rounds up to the page that starts at +1536. For example, block 0x20010 + 0x600 = 0x20610
    // rounds to 0x21000, which puts the object at 0x20A00. The extra two pages in the allocation
    // keep the whole 1600 bytes inside the block.
    hidden_page = (block + 1536 + kPage - 1) & ~(kPage - 1);
    object = hidden_page - 1536;
    // This path skips NewObject, so only the vtable word is written at the start.
    game_.WriteU32(object, cls->vtable);
  } else {
    object = game_.NewObject(*cls, person ? kPersonBytes : kObjectBytes);
  }
  game_.WriteU32(object + 220, module_);  // the object module it belongs to
  game_.WriteU32(object + 244, static_cast<uint32_t>(spec.x));
  game_.WriteU32(object + 248, static_cast<uint32_t>(spec.y));
  // The tile coordinates are spec.x and spec.y shifted right by 4, so x = 0x35 lands on tile 3. An
  // unplaced object gets 0xFFFF at +252.
  if (spec.placed)
    SetPlacement(object, spec.x >> 4, spec.y >> 4, spec.level);
  else
    game_.WriteU32(object + 252, 0xFFFFu);
  if (spec.definition != 0) {
    // The definition goes at +288 and its attribute block at +284. The definition must come from
    // Definition, or at() throws.
    game_.WriteU32(object + 288, spec.definition);
    game_.WriteU32(object + 284, attributes_of_.at(spec.definition));
  }
  for (const auto& [word, value] : spec.data) SetData(object, word, value);
  if (person) {
    game_.WriteU32(object + 276, spec.person_flags);
    game_.WriteU16(object + 1554, spec.kind_flags);
    if (spec.age >= 0) game_.WriteU16(object + 1540, static_cast<uint16_t>(spec.age));
  }
  // Protection is applied after every write, so the hidden page holds the person's final contents.
  if (hidden_page != 0) game_.Protect(hidden_page, kPage, PageAccess::kNone);
  return object;
}

uint32_t FakeObjects::NewLoose(const FakeObjectSpec& spec) {
  const uint32_t object = NewObjectRecord(spec);
  // A loose object is never put in the module's array. A negative id becomes 0.
  game_.WriteU16(object + 240, static_cast<uint16_t>(spec.id < 0 ? 0 : spec.id));
  return object;
}

uint32_t FakeObjects::Add(const FakeObjectSpec& spec) {
  if (object_count_ >= capacity_) std::abort();  // a test asked for more than the fixture holds
  const uint32_t object = NewObjectRecord(spec);
  game_.WriteU32(objects_ + 4 * object_count_, object);
  ++object_count_;
  // A negative id takes the object's 1-based position, so the third object added gets id 3.
  game_.WriteU16(object + 240, static_cast<uint16_t>(spec.id < 0 ? static_cast<int32_t>(object_count_) : spec.id));
  WriteObjectEnd();
  // A person is also appended to the persons array, with its end word moved at module +132.
  if (spec.kind == FakeObjectKind::kPerson) {
    if (person_count_ >= kPersonCapacity) std::abort();
    game_.WriteU32(persons_ + 4 * person_count_, object);
    ++person_count_;
    game_.WriteU32(module_ + 132, persons_ + 4 * person_count_);
  }
  return object;
}

void FakeObjects::SetData(uint32_t object, int word, int16_t value) {
  // Data word n sits at +74 + 2 * n, so word 3 is at +80.
  game_.WriteU16(object + 74 + 2 * static_cast<uint32_t>(word), static_cast<uint16_t>(value));
}

void FakeObjects::SetPlacement(uint32_t object, int32_t tile_x, int32_t tile_y, int32_t level) {
  // Packs the low byte of each value as level << 16 | x << 8 | y. For example, level 1, x 5, y 7
  // gives 0x010507.
  const uint32_t word = (static_cast<uint32_t>(level & 0xFF) << 16) | (static_cast<uint32_t>(tile_x & 0xFF) << 8) |
                        static_cast<uint32_t>(tile_y & 0xFF);
  game_.WriteU32(object + 252, word);
}

// Each part's +400 points at the next part, and the last part's +400 is 0. Every part's +404 and
// the lead's +404 point at the first part. The lead's +400 is not touched.
void FakeObjects::ChainParts(uint32_t lead, const std::vector<uint32_t>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    game_.WriteU32(parts[i] + 400, i + 1 < parts.size() ? parts[i + 1] : 0);
    game_.WriteU32(parts[i] + 404, parts.empty() ? 0 : parts[0]);
  }
  game_.WriteU32(lead + 404, parts.empty() ? 0 : parts[0]);
}

void FakeObjects::AddNull() {
  if (object_count_ >= capacity_) std::abort();
  // A null slot is counted like an object and moves the end word, but gets no id.
  game_.WriteU32(objects_ + 4 * object_count_, 0);
  ++object_count_;
  WriteObjectEnd();
}

// Zeroes every matching slot and leaves the count and end word as they were, so holes stay inside
// the vector. The persons array is not changed.
void FakeObjects::Remove(uint32_t object) {
  for (uint32_t i = 0; i < object_count_; ++i)
    if (game_.ReadU32(objects_ + 4 * i) == object) game_.WriteU32(objects_ + 4 * i, 0);
}

void FakeObjects::SetObjectCount(uint32_t count) {
  // Can shrink or grow the vector within capacity. Growing exposes whatever the slots already
  // hold.
  if (count > capacity_) std::abort();
  object_count_ = count;
  WriteObjectEnd();
}

// object_count_ is not changed, so the next Add, AddNull or SetObjectCount rewrites the end word
// from the count.
void FakeObjects::SetObjectVector(uint32_t begin, uint32_t end) {
  game_.WriteU32(module_ + 24, begin);
  game_.WriteU32(module_ + 28, end);
}

void FakeObjects::WriteObjectEnd() { game_.WriteU32(module_ + 28, objects_ + 4 * object_count_); }

// The fresh module takes the vector words and the help tip word. Objects made earlier still point
// at the old module at +220.
uint32_t FakeObjects::ReplaceModule() {
  const uint32_t fresh = game_.NewObject(module_class, 192);
  for (uint32_t offset : {24u, 28u, 128u, 132u, 164u}) game_.WriteU32(fresh + offset, game_.ReadU32(module_ + offset));
  module_ = fresh;
  game_.WriteU32(holder_ + 20, module_);
  InstallFunctions();
  return module_;
}

// Only the holder's link is cleared. module_ still names the old module, so later setters write
// there.
void FakeObjects::RemoveModule() { game_.WriteU32(holder_ + 20, 0); }

void FakeObjects::SetHelpTip(int32_t value) { game_.WriteU32(module_ + 164, static_cast<uint32_t>(value)); }

// Creates, once, the chain from the interface global through +196 to a panel, and through the
// panel's +112 to the catalogue object.
uint32_t FakeObjects::Catalog() {
  if (catalog_ != 0) return catalog_;
  const uint32_t interface = game_.Alloc(256);
  const uint32_t panel = game_.Alloc(128);
  game_.SetGlobal(kCatalogGlobal, interface);
  game_.WriteU32(interface + 196, panel);
  catalog_ = game_.NewObject(catalog_class, 64);
  game_.WriteU32(panel + 112, catalog_);
  return catalog_;
}

// A product stores its name record at +4 and its definition at +64. The catalogue's +4 and +8 hold
// the begin and end of the product array.
uint32_t FakeObjects::AddProduct(const std::string& name, uint32_t definition) {
  Catalog();
  const uint32_t product = game_.NewObject(product_class, 96);
  RenameProduct(product, name);
  game_.WriteU32(product + 64, definition);
  // The array grows by doubling, as the game's vector does; the catalogue points at
  // the latest.
  const uint32_t count = static_cast<uint32_t>(products_.size());
  if (count == product_capacity_) {
    // For example, the 17th product finds count 16 equal to capacity 16, so a new 32-slot array is
    // made, 16 pointers are copied and the product goes in slot 16. Old arrays are left in place.
    product_capacity_ = product_capacity_ == 0 ? 16 : 2 * product_capacity_;
    const uint32_t array = game_.Alloc(4 * product_capacity_);
    for (uint32_t i = 0; i < count; ++i) game_.WriteU32(array + 4 * i, products_[i]);
    product_array_ = array;
  }
  game_.WriteU32(product_array_ + 4 * count, product);
  products_.push_back(product);
  game_.WriteU32(catalog_ + 4, product_array_);
  game_.WriteU32(catalog_ + 8, product_array_ + 4 * (count + 1));
  return product;
}

void FakeObjects::RenameProduct(uint32_t product, const std::string& name) {
  // A name of 15 characters or fewer is stored inline with capacity 15. A longer name, such as one
  // of 20 characters, gets a separate text block with capacity equal to its length.
  game_.PlaceStringRecord(product + 4, name.size() <= 15
                                           ? FakeStringLayout{static_cast<uint32_t>(name.size()), 15, name, 0}
                                           : FakeStringLayout{static_cast<uint32_t>(name.size()),
                                                              static_cast<uint32_t>(name.size()), "",
                                                              game_.NewText(name)});
}

// The new catalogue copies the old one's begin and end and is linked into the panel. The old
// object stays allocated, and later AddProduct calls update the new one.
uint32_t FakeObjects::ReplaceCatalog() {
  const uint32_t old = Catalog();
  catalog_ = game_.NewObject(catalog_class, 64);
  game_.WriteU32(catalog_ + 4, game_.ReadU32(old + 4));
  game_.WriteU32(catalog_ + 8, game_.ReadU32(old + 8));
  const uint32_t interface = game_.ReadU32(FakeGame::Rebase(kCatalogGlobal));
  game_.WriteU32(game_.ReadU32(interface + 196) + 112, catalog_);
  return catalog_;
}

void FakeObjects::MakeCatalogForeign() {
  Catalog();
  // Swaps the vtable word for the build tool's, so a class check on the catalogue finds a tool.
  game_.WriteU32(catalog_, build_tool_class.vtable);
}

// Strings are keyed by the definition's source, set id and tag. A call replaces any earlier list
// for that key. Get numbers them from 1.
void FakeObjects::SetStrings(uint32_t definition, uint32_t set_id, uint32_t tag,
                             const std::vector<std::string>& strings) {
  std::vector<uint32_t>& texts = strings_[{SourceOf(definition), set_id, tag}];
  texts.clear();
  for (const std::string& s : strings) texts.push_back(game_.NewText(s));
}

void FakeObjects::SetNeighborId(uint32_t person, int32_t id) { neighbor_ids_[person] = id; }

void FakeObjects::SetAge(uint32_t person, uint16_t age) { game_.WriteU16(person + 1540, age); }

// Each entry is 32 bytes, with flags at +20 and name index at +24. An empty list gives a null
// entries pointer with count 0.
uint32_t FakeObjects::NewTreeTable(const std::vector<FakeInteraction>& entries) {
  const uint32_t array = entries.empty() ? 0 : game_.Alloc(4 * static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint32_t entry = game_.Alloc(32);
    game_.WriteU32(entry + 20, static_cast<uint32_t>(entries[i].flags));
    game_.WriteU32(entry + 24, static_cast<uint32_t>(entries[i].name_index));
    game_.WriteU32(array + 4 * static_cast<uint32_t>(i), entry);
  }
  return NewRawTreeTable(static_cast<int32_t>(entries.size()), array);
}

// The count at +4 and the entries pointer at +16 are taken as given, so they need not agree.
uint32_t FakeObjects::NewRawTreeTable(int32_t count, uint32_t entries) {
  const uint32_t table = game_.Alloc(32);
  game_.WriteU32(table + 4, static_cast<uint32_t>(count));
  game_.WriteU32(table + 16, entries);
  return table;
}

void FakeObjects::SetTreeTable(uint32_t definition, uint32_t table) { tree_tables_[definition] = table; }

void FakeObjects::SetSaleValue(uint32_t object, int32_t value) { sale_values_[object] = value; }

uint32_t FakeObjects::NewTool(const FakeClass& cls) { return game_.NewObject(cls, 64); }

void FakeObjects::SetCurrentTool(uint32_t tool) { game_.SetGlobal(kToolGlobal, tool); }

void FakeObjects::InstallFunctions() {
  game_.OnGameCall(kSetConstruct, [this](const GameCall& call) -> uint32_t {
    if (fault_construct_ || call.form != GameCallForm::kThiscall || call.count != 0) FakeGame::Fault();
    ++constructs_;
    uint8_t* set = reinterpret_cast<uint8_t*>(call.self);
    set[0] = 0x5A;  // the game's object is its own from here on
    // When set_byte_ is non-zero, that byte of the set object is also marked.
    if (set_byte_ != 0) set[set_byte_] = 0x77;
    sets_[call.self] = SetState{};
    return 0;
  });
  game_.OnGameCall(kSetSource, [this](const GameCall& call) -> uint32_t {
    // A call faults unless it has five arguments, args[3] is 0, args[4] is all ones, and construct
    // has already run on the same object.
    if (call.form != GameCallForm::kThiscall || call.count != 5 || call.args[3] != 0 ||
        static_cast<uint32_t>(call.args[4]) != 0xFFFFFFFFu || sets_.count(call.self) == 0)
      FakeGame::Fault();
    // Only the low 16 bits of the id are kept. For example, 0x12345 becomes 0x2345.
    sets_[call.self] = SetState{static_cast<uint32_t>(call.args[0]), static_cast<uint32_t>(call.args[1]) & 0xFFFF,
                                static_cast<uint32_t>(call.args[2])};
    return 0;
  });
  game_.OnGameCall(kSetLoad, [this](const GameCall& call) -> uint32_t {
    if (call.form != GameCallForm::kThiscall || call.count != 2 || call.args[0] != 1 || call.args[1] != 0)
      FakeGame::Fault();
    const SetState& s = sets_.at(call.self);
    // A non-zero load_result_ overrides everything. Otherwise the result is 0 when strings were
    // set for the key, and 1 when none were.
    if (load_result_ != 0) return load_result_;
    return strings_.count({s.source, s.id, s.tag}) != 0 ? 0 : 1;
  });
  game_.OnGameCall(kSetGet, [this](const GameCall& call) -> uint32_t {
    if (call.form != GameCallForm::kThiscall || call.count != 2 || static_cast<uint32_t>(call.args[1]) != 0xFFFFFFFFu)
      FakeGame::Fault();
    const uint32_t n = static_cast<uint32_t>(call.args[0]);
    // When fault_get_after_ is 0 or more, any index above it faults. For example, with a value of
    // 2, Get(3) faults.
    if (fault_get_after_ >= 0 && n > static_cast<uint32_t>(fault_get_after_)) FakeGame::Fault();
    const SetState& s = sets_.at(call.self);
    const auto it = strings_.find({s.source, s.id, s.tag});
    // Indexes run from 1, so 0, an index past the list, or a key with no strings all return 0.
    if (it == strings_.end() || n == 0 || n > it->second.size()) return 0;
    return it->second[n - 1];
  });
  game_.OnGameCall(kSetDestruct, [this](const GameCall& call) -> uint32_t {
    // The erase must remove an entry, so destroying twice, or destroying a set that was never
    // constructed, faults.
    if (call.form != GameCallForm::kThiscall || call.count != 0 || sets_.erase(call.self) == 0) FakeGame::Fault();
    ++destructs_;
    return 0;
  });
  game_.OnGameCall(kPersonNeighborId, [this](const GameCall& call) -> uint32_t {
    if (call.form != GameCallForm::kCdecl || call.count != 1) FakeGame::Fault();
    const auto it = neighbor_ids_.find(static_cast<uint32_t>(call.args[0]));
    // A person with no neighbour id set returns all ones, which is -1 as a signed value.
    return it == neighbor_ids_.end() ? 0xFFFFFFFFu : static_cast<uint32_t>(it->second);
  });
  game_.OnGameCall(kShowHelpTip, [this](const GameCall& call) -> uint32_t {
    if (call.form != GameCallForm::kThiscall || call.self != module_ || call.count != 0) FakeGame::Fault();
    ++help_tip_calls_;
    return 0;
  });
  game_.OnGameCall(kTreeTable, [this](const GameCall& call) -> uint32_t {
    if (fault_tree_ || call.form != GameCallForm::kThiscall || call.count != 0) FakeGame::Fault();
    // The self is looked up among the definitions passed to SetTreeTable. Any other self returns
    // 0.
    const auto it = tree_tables_.find(static_cast<uint32_t>(call.self));
    return it == tree_tables_.end() ? 0 : it->second;
  });
  game_.OnGameCall(kOpenMenu, [this](const GameCall& call) -> uint32_t {
    if (call.form != GameCallForm::kThiscall || call.count != 4) FakeGame::Fault();
    FakeMenuCall record;
    record.tool = static_cast<uint32_t>(call.self);
    record.a = static_cast<uint32_t>(call.args[0]);
    record.b = static_cast<uint32_t>(call.args[1]);
    record.object_id = static_cast<uint32_t>(call.args[2]);
    const uint8_t* event = reinterpret_cast<const uint8_t*>(call.args[3]);
    // Copies exactly 48 bytes of the event so a test can inspect them after the call.
    record.event.assign(event, event + 48);
    menu_calls_.push_back(record);
    return 0;
  });
  game_.OnGameCall(kSaleValue, [this](const GameCall& call) -> uint32_t {
    if (call.form != GameCallForm::kThiscall || call.count != 0) FakeGame::Fault();
    ++sale_calls_;
    const auto it = sale_values_.find(static_cast<uint32_t>(call.self));
    // The stored signed value is returned as its 32-bit pattern. An object with no value set
    // returns 0.
    return it == sale_values_.end() ? 0 : static_cast<uint32_t>(it->second);
  });
}
