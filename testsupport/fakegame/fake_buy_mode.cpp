/*
 * Fakes the game's buy mode for tests. The move tool's methods, cursor and object slots, and
 * several plain game functions are routed to Record, which logs each call and plays a scripted
 * game around one move tool and one cursor object. An object is held while the tool's +60 points
 * at the cursor and the cursor's +432 points at the object. Moves test the fit for the hovered
 * tile, releases drop or delete, and certain keys let go. Fits come from a table keyed by tile and
 * facing, falling back to default_fit; refusals set the game's error global. Helpers lay out
 * products, catalogue arrays, slot records, the simulator and the placement error strings in game
 * memory, and a watch counts changed bytes.
 */
#include "fakegame/fake_buy_mode.h"

#include <algorithm>

#include "fakegame/fake_lot.h"

namespace {

constexpr uint32_t kErrorGlobal = 0xA67078;
constexpr uint32_t kErrorSetGlobal = 0xA6713C;
constexpr uint32_t kCatalogGlobal = 0xA63570;
constexpr uint32_t kWorldGlobal = 0xA675B4;

constexpr uint32_t kToolBytes = 256;
constexpr uint32_t kCursorBytes = 448;
constexpr uint32_t kSimulatorBytes = 256;
constexpr uint32_t kProductBytes = 96;

// The view frame back to lot sixteenths, for the rotation the world holds.
void ViewToLot(int32_t vx, int32_t vy, int rotation, int32_t& x, int32_t& y) {
  switch (rotation & 3) {
    case 1: x = vy; y = 1023 - vx; break;
    case 2: x = 1023 - vx; y = 1023 - vy; break;
    case 3: x = 1023 - vy; y = vx; break;
    default: x = vx; y = vy; break;
  }
}

}  // namespace

// The portal class's slot 24 points at the object CanPlaceAt address, so portal checks are
// recorded as cXObject::CanPlaceAt. Catalog() must run before the catalogue global is read; its
// panel record at +196 is then given the CPState vtable. The cursor object is made here but not
// held.
FakeBuyMode::FakeBuyMode(FakeObjects& objects, FakeWindows& windows)
    : objects_(objects), windows_(windows), game_(objects.game()) {
  cursor_class = game_.DefineClass({"cXCursorObject", {"cXObject", "cBaseObject"}, 40});
  cpstate_class = game_.DefineClass({"CPState", {}, 4});
  simulator_class = game_.DefineClass({"cSimulator", {}, 4});
  InstallSlot(objects_.move_tool_class, 7, 0x56DC90, "cMoveTool::MouseMove");
  InstallSlot(objects_.move_tool_class, 8, 0x56CCC0, "cMoveTool::MouseDown");
  InstallSlot(objects_.move_tool_class, 11, 0x56EC10, "cMoveTool::MouseUp");
  InstallSlot(objects_.move_tool_class, 18, 0x56EA80, "cMoveTool::KeyDown");
  InstallSlot(objects_.move_tool_class, 22, 0x56EA30, "cMoveTool::BeginPlacing");
  InstallSlot(cursor_class, 20, 0x633FA0, "cXCursorObject::Remove");
  InstallSlot(cursor_class, 34, 0x633200, "cXCursorObject::Relayout");
  InstallSlot(objects_.object_class, 19, 0x53E690, "cXObject::Turn");
  InstallSlot(objects_.object_class, 24, 0x53EFC0, "cXObject::CanPlaceAt");
  game_.SetSlot(objects_.portal_class, 24, FakeGame::Rebase(0x53EFC0));
  InstallSlot(objects_.multi_tile_class, 24, 0x630EE0, "cXMTObject::CanPlaceAt");
  InstallSlot(objects_.multi_tile_class, 34, 0x62FCD0, "cXMTObject::Relayout");
  InstallFunctions();

  tool_ = game_.NewObject(objects_.move_tool_class, kToolBytes);
  objects_.SetCurrentTool(tool_);
  cursor_ = game_.NewObject(cursor_class, kCursorBytes);
  // The catalogue's panel record becomes the game's panel state object.
  objects_.Catalog();
  panel_state_ = game_.ReadU32(game_.ReadU32(FakeGame::Rebase(kCatalogGlobal)) + 196);
  game_.WriteU32(panel_state_, cpstate_class.vtable);
}

// Every slot method must be a thiscall; only the cMoveTool::Mouse methods count as mouse calls and
// need four arguments.
void FakeBuyMode::InstallSlot(FakeClass& cls, int slot, uint32_t game_address, const std::string& method) {
  game_.SetSlot(cls, slot, FakeGame::Rebase(game_address));
  game_.OnGameCall(game_address, [this, method](const GameCall& call) -> uint32_t {
    const bool mouse = method.rfind("cMoveTool::Mouse", 0) == 0;
    if (call.form != GameCallForm::kThiscall || (mouse && call.count != 4)) FakeGame::Fault();
    return Record(method, call, mouse);
  });
}

// These handlers check only the calling form; Record checks StringSet::GetAt's arguments
// separately.
void FakeBuyMode::InstallFunctions() {
  auto simple = [this](uint32_t address, const std::string& method, GameCallForm form) {
    game_.OnGameCall(address, [this, method, form](const GameCall& call) -> uint32_t {
      if (call.form != form) FakeGame::Fault();
      return Record(method, call, false);
    });
  };
  simple(0x53A6F0, "cXObject::RefreshAfterTurn", GameCallForm::kThiscall);
  simple(0x53A760, "cXObject::RedrawTile", GameCallForm::kThiscall);
  simple(0x590080, "CurrentLevel", GameCallForm::kCdecl);
  simple(0x58CD10, "StringSet::GetAt", GameCallForm::kThiscall);
  simple(0x56E6C0, "LoadPlacementErrors", GameCallForm::kCdecl);
  simple(0x408750, "CPState::SelectProduct", GameCallForm::kThiscall);
  simple(0x407FA0, "CPState::MarkDirty", GameCallForm::kThiscall);
  simple(0x6E9B30, "cTSWinBtn::SetChecked", GameCallForm::kThiscall);
}

// Mouse calls also record the hovered point. A release also asks for the portal and stores the
// tool's mode (+52) and portal flag byte (+119) in public fields.
uint32_t FakeBuyMode::Record(const std::string& method, const GameCall& call, bool mouse) {
  const uint32_t self = static_cast<uint32_t>(call.self);
  FakeToolCall& record = AppendToolCall(calls, method, call, mouse);
  if (mouse) {
    record.hover = FakeAskHoveredPoint();
    if (method == "cMoveTool::MouseUp") {
      record.portal = FakeAskPortal(self);
      release_mode = game_.ReadU32(self + 52);
      release_portal_flag = game_.ReadU8(self + 119);
    }
  }
  // Counting a method's calls passes over every call: a search of thousands of fit
  // tests counts only when a fault is asked for.
  if (!faults.empty()) {
    // Occurrence is 1-based and includes the call just recorded.
    const int occurrence = CallsOf(method);
    for (const FakeMethodFault& f : faults)
      if (f.method == method && f.occurrence == occurrence) FakeGame::Fault();
  }

  // The cursor is read once, so whatever the tool held when the call began decides each branch.
  const uint32_t cursor = game_.ReadU32(tool_ + 60);
  if (method == "cMoveTool::MouseMove") {
    if (mouse_left_on_move) FakeCallMouseLeft(self);
    // The hovered world point, when answered, replaces the raw view point. The rotation is the
    // negated world value at +132: a value of 1 gives (0-1)&3 = 3. The fit is tested for the held
    // object on tile sixteenths >> 4, and the flag written at +436 is what a later release checks.
    int32_t vx = record.hover.answered ? record.hover.x : record.x;
    int32_t vy = record.hover.answered ? record.hover.y : record.y;
    const uint32_t world = game_.ReadU32(FakeGame::Rebase(kWorldGlobal));
    const int rotation = world == 0 ? 0 : static_cast<int>((0u - game_.ReadU32(world + 132)) & 3u);
    int32_t x = 0, y = 0;
    ViewToLot(vx, vy, rotation, x, y);
    if (cursor != 0) {
      const FakeFit fit = FitFor(game_.ReadU32(cursor + 432), x >> 4, y >> 4);
      game_.WriteU16(cursor + 436, fit.fits ? 1 : 0);
      if (!fit.fits) Refuse(fit.error);
    }
  } else if (method == "cMoveTool::MouseDown") {
    // Pick-up happens only when nothing is held and the third value is non-zero; that value is
    // read as a signed 16-bit object id.
    if (cursor == 0 && record.third != 0) {
      const uint32_t object = ObjectWithId(static_cast<int16_t>(record.third));
      if (pick_up_takes && object != 0)
        Hold(object);
      else
        Refuse(pick_up_error);
    }
  } else if (method == "cMoveTool::MouseUp") {
    // Modes 3 and 4 with the portal flag set delete the picked portal. Any other release drops
    // only if the last move left the fit flag set.
    if ((release_mode == 3 || release_mode == 4) && release_portal_flag == 1) {
      const uint32_t portal = ObjectWithId(record.portal);
      if (delete_takes && portal != 0) game_.WriteU32(portal + 252, 0xFFFFu);
    } else if (cursor != 0 && (game_.ReadU32(cursor + 436) & 0xFFFF) != 0) {
      if (drop_takes)
        Release();
      else
        Refuse(drop_error);
    }
  } else if (method == "cMoveTool::KeyDown") {
    if (record.argument == 27 || record.argument == 46) Release();
  } else if (method == "cMoveTool::BeginPlacing") {
    if (begin_makes_cursor) game_.WriteU32(self + 60, cursor_);
  } else if (method == "cXObject::Turn" && turn_takes) {
    const uint16_t word = FacingWord(self);
    const uint32_t step = game_.ReadU32(self + 120) & 0xFFFF;
    // Low three bits are the facing and higher bits are kept: word 6, argument 1 and step 2 give
    // 0. A negative argument wraps as unsigned, yet &7 still gives the right result modulo 8. A
    // refused facing leaves the word unchanged.
    const uint32_t facing = (word + record.argument * step) & 7u;
    if (refused_facings.count(static_cast<int32_t>(facing)) == 0)
      SetFacingWord(self, static_cast<uint16_t>((word & ~7u) | facing));
  } else if (method == "cXObject::CanPlaceAt" || method == "cXMTObject::CanPlaceAt") {
    // args[0] points at x and y in sixteenths, replacing the pointer the record first stored. This
    // branch, like CurrentLevel and StringSet::GetAt, returns early and skips after_call.
    const int32_t* point = reinterpret_cast<const int32_t*>(call.args[0]);
    calls.back().x = point[0];
    calls.back().y = point[1];
    calls.back().third = static_cast<uint32_t>(call.args[2]);
    calls.back().argument = static_cast<uint32_t>(call.args[1]);
    const FakeFit fit = FitFor(self, point[0] >> 4, point[1] >> 4);
    if (!fit.fits) Refuse(fit.error);
    return fit.fits ? 1 : 0;
  } else if (method == "CurrentLevel") {
    return static_cast<uint32_t>(current_level);
  } else if (method == "LoadPlacementErrors") {
    // Installs the set only when SetPlacementErrors has made one.
    if (error_set_ != 0) game_.SetGlobal(kErrorSetGlobal, error_set_);
  } else if (method == "StringSet::GetAt") {
    // Accepts only two arguments, the second all ones, on the error set itself; an unknown code
    // returns 0.
    if (call.count != 2 || static_cast<uint32_t>(call.args[1]) != 0xFFFFFFFFu || self != error_set_)
      FakeGame::Fault();
    const auto it = error_texts_.find(static_cast<int32_t>(call.args[0]));
    return it == error_texts_.end() ? 0 : it->second;
  }
  if (after_call) {
    // after_call gets a copy, so it may add calls without a reference dangling.
    const FakeToolCall done = calls.back();
    after_call(done);
  }
  return 0;
}

void FakeBuyMode::Hold(uint32_t object) {
  game_.WriteU32(tool_ + 60, cursor_);
  game_.WriteU32(cursor_ + 432, object);
}

void FakeBuyMode::Release() { game_.WriteU32(tool_ + 60, 0); }

// Puts the tool in mode 2 with the flag at +117 and the definition at +68.
void FakeBuyMode::SetPurchase(uint32_t definition) {
  game_.WriteU32(tool_ + 52, 2);
  game_.WriteU8(tool_ + 117, 1);
  game_.WriteU32(tool_ + 68, definition);
}

void FakeBuyMode::SetFacingWord(uint32_t object, uint16_t word) { game_.WriteU16(object + 76, word); }

uint16_t FakeBuyMode::FacingWord(uint32_t object) const {
  return static_cast<uint16_t>(game_.ReadU32(object + 76) & 0xFFFF);
}

void FakeBuyMode::SetRotationStep(uint32_t object, uint16_t step) { game_.WriteU16(object + 120, step); }

void FakeBuyMode::SetSlotKinds(uint32_t object, uint16_t kinds) { game_.WriteU16(object + 82, kinds); }

void FakeBuyMode::SetSlotRecords(uint32_t object, const std::vector<FakeSlotRecord>& records) {
  // Records are 36 bytes apart and the range ends at begin + 36 * n, so an empty list gives begin
  // equal to end.
  const uint32_t begin = game_.Alloc(36 * static_cast<uint32_t>(records.size()) + 8);
  for (size_t i = 0; i < records.size(); ++i) {
    const uint32_t record = begin + 36 * static_cast<uint32_t>(i);
    game_.WriteU16(record + 52, static_cast<uint16_t>(records[i].occupied));
    game_.WriteU32(record + 56, static_cast<uint32_t>(records[i].kind));
  }
  SetSlotRange(object, begin, begin + 36 * static_cast<uint32_t>(records.size()));
}

void FakeBuyMode::SetSlotRange(uint32_t object, uint32_t begin, uint32_t end) {
  game_.WriteU32(object + 308, begin);
  game_.WriteU32(object + 312, end);
}

// A later fit for the same tile and facing replaces the earlier one.
void FakeBuyMode::SetFit(int32_t tile_x, int32_t tile_y, int32_t facing, FakeFit fit) {
  fits_[{tile_x, tile_y, facing}] = fit;
}

FakeFit FakeBuyMode::FitFor(uint32_t object, int32_t tile_x, int32_t tile_y) const {
  // Without an object, facing 0 is used.
  const int32_t facing = object == 0 ? 0 : FacingWord(object) & 7;
  const auto it = fits_.find({tile_x, tile_y, facing});
  return it == fits_.end() ? default_fit : it->second;
}

// Scans the module's pointer array (+24 to +28), skipping null entries, and returns the first
// object whose signed 16-bit id at +240 matches, or 0 if none does.
uint32_t FakeBuyMode::ObjectWithId(int32_t id) const {
  const uint32_t module = objects_.module();
  const uint32_t begin = game_.ReadU32(module + 24);
  const uint32_t end = game_.ReadU32(module + 28);
  for (uint32_t at = begin; at < end; at += 4) {
    const uint32_t object = game_.ReadU32(at);
    if (object != 0 && static_cast<int16_t>(game_.ReadU32(object + 240) & 0xFFFF) == id) return object;
  }
  return 0;
}

// Each call makes a fresh set. With loaded false the global stays 0 until a recorded
// LoadPlacementErrors installs the set. GetAt answers with the game text made here.
void FakeBuyMode::SetPlacementErrors(const std::map<int32_t, std::string>& texts, bool loaded) {
  error_set_ = game_.Alloc(64);
  error_texts_.clear();
  for (const auto& [code, text] : texts) error_texts_[code] = game_.NewText(text);
  game_.SetGlobal(kErrorSetGlobal, loaded ? error_set_ : 0);
}

int32_t FakeBuyMode::error_code() const {
  return static_cast<int32_t>(game_.ReadU32(FakeGame::Rebase(kErrorGlobal)));
}

void FakeBuyMode::SetErrorCode(int32_t code) { game_.SetGlobal(kErrorGlobal, static_cast<uint32_t>(code)); }

void FakeBuyMode::Refuse(int32_t code) {
  // Code 0 leaves the error global as it was.
  if (code != 0) SetErrorCode(code);
}

uint32_t FakeBuyMode::NewCatalog(uint32_t parent) { return windows_.NewWindow("cWinCatalog", parent); }

uint32_t FakeBuyMode::AddProduct(uint32_t catalog, uint32_t definition, const std::string& name, int32_t price) {
  const uint32_t product = game_.NewObject(windows_.Class("Product", {}), kProductBytes);
  // Names of up to 15 characters are stored inline with capacity 15; longer ones point to a
  // separate text whose capacity equals the length.
  game_.PlaceStringRecord(product + 4, name.size() <= 15
                                           ? FakeStringLayout{static_cast<uint32_t>(name.size()), 15, name, 0}
                                           : FakeStringLayout{static_cast<uint32_t>(name.size()),
                                                              static_cast<uint32_t>(name.size()), "",
                                                              game_.NewText(name)});
  game_.WriteU32(product + 52, static_cast<uint32_t>(price));
  game_.WriteU32(product + 64, definition);
  const uint32_t button = windows_.NewWindow("ProductButton", catalog);
  windows_.SetU32(button, 480, product);
  game_.WriteU32(product + 56, button);
  buttons_[product] = button;
  // The list grows into a new array each time, as the game's vector may.
  const uint32_t old_begin = windows_.U32(catalog, 1140);
  const uint32_t old_end = windows_.U32(catalog, 1144);
  // With two products already listed, a new three-entry array receives the two old pointers and
  // then the new product.
  const uint32_t count = old_begin == 0 ? 0 : (old_end - old_begin) / 4;
  const uint32_t array = game_.Alloc(4 * (count + 1));
  for (uint32_t i = 0; i < count; ++i) game_.WriteU32(array + 4 * i, game_.ReadU32(old_begin + 4 * i));
  game_.WriteU32(array + 4 * count, product);
  SetProductRange(catalog, array, array + 4 * (count + 1));
  return product;
}

uint32_t FakeBuyMode::ButtonOf(uint32_t product) const {
  const auto it = buttons_.find(product);
  return it == buttons_.end() ? 0 : it->second;
}

void FakeBuyMode::SetCurrentButton(uint32_t catalog, uint32_t button) { windows_.SetU32(catalog, 544, button); }

void FakeBuyMode::SetProductRange(uint32_t catalog, uint32_t begin, uint32_t end) {
  windows_.SetU32(catalog, 1140, begin);
  windows_.SetU32(catalog, 1144, end);
}

void FakeBuyMode::SetSimulator(uint16_t no_family, int32_t funds) {
  // Each call makes a new simulator and links it at the root's +28, replacing any earlier one;
  // RemoveSimulator clears only the link.
  const uint32_t simulator = game_.NewObject(simulator_class, kSimulatorBytes);
  game_.WriteU16(simulator + 80, no_family);
  game_.WriteU32(simulator + 144, static_cast<uint32_t>(funds));
  game_.WriteU32(FakeGameRoot(game_) + 28, simulator);
}

void FakeBuyMode::RemoveSimulator() { game_.WriteU32(FakeGameRoot(game_) + 28, 0); }

void FakeBuyMode::WatchWrites(const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
  watched_.clear();
  for (const auto& [address, size] : ranges) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = game_.ReadU8(address + i);
    watched_.emplace_back(address, std::move(bytes));
  }
}

// Counts bytes that differ from the snapshot now, so a byte written back to its old value is not
// counted.
int FakeBuyMode::WrittenBytes() const {
  int changed = 0;
  for (const auto& [address, bytes] : watched_)
    for (uint32_t i = 0; i < bytes.size(); ++i) changed += game_.ReadU8(address + i) != bytes[i] ? 1 : 0;
  return changed;
}
