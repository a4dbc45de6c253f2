/*
 * Reads catalog product buttons and the household's funds from game memory through fixed offsets,
 * tests whether the current tool is the move tool, and asks the game for an object's sale value. A
 * product button holds a pointer to its product. ReadProduct follows it to the name, description
 * and price, and through the definition to the catalog record's room flags, motive ratings and
 * skills. Reads go through helpers that take a fallback value, so a zero pointer at any link ends
 * the walk with false, 0 or an empty field. Nothing is cached: each call reads the game afresh.
 */
#include "mod/house/house_services.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/text/text_utils.h"

namespace {

constexpr const char* kProductButtonClass = "ProductButton";
constexpr uint32_t kSaleValueFunction = 0x53ADC0;  // cXObject::SaleValue
constexpr uint32_t kRootSimulator = 28;
constexpr uint32_t kSimulatorNoFamily = 80;  // 16-bit; 1 while no household is loaded
constexpr uint32_t kSimulatorFunds = 144;

constexpr uint32_t kButtonProduct = 480;
constexpr uint32_t kProductName = 4;
constexpr uint32_t kProductDescription = 28;
constexpr uint32_t kProductPrice = 52;
constexpr uint32_t kProductDefinition = 64;
constexpr uint32_t kDefinitionCatalogRecord = 96;
constexpr uint32_t kRecordRoomFlags = 78;
constexpr uint32_t kRecordMotiveRatings = 164;
constexpr uint32_t kRecordSkills = 178;

// Product strings are read as UTF-8 and passed through the speech cleaner before they are stored.
std::string ProductText(uint32_t address) { return CleanSpeechText(ReadGameStringUtf8(address)); }

// A product whose price word cannot be read is no product at all; the rest reads
// as 0 or empty where it is damaged.
bool ReadProduct(uint32_t product, CatalogProduct& out) {
  int32_t price = 0;
  // A zero product pointer, as on a button without a product, is turned away before any field is
  // read.
  if (product == 0 || !SafeRead(product + kProductPrice, &price, sizeof(price))) return false;
  CatalogProduct p;
  p.product = product;
  p.name = ProductText(product + kProductName);
  p.description = ProductText(product + kProductDescription);
  p.price = price;
  p.definition = ReadPointerOr(product + kProductDefinition, 0);
  // The catalog record is reached only through a non-zero definition; without either, room flags,
  // motive ratings and skills keep CatalogProduct's defaults.
  const uint32_t record = p.definition != 0 ? ReadPointerOr(p.definition + kDefinitionCatalogRecord, 0) : 0;
  if (record != 0) {
    p.room_flags = static_cast<int16_t>(ReadInt16Or(record + kRecordRoomFlags, 0));
    // Motive ratings are consecutive 16-bit words, so rating i sits 2*i bytes past the first; e.g.
    // i = 3 reads at record + 164 + 6 = record + 170.
    for (int i = 0; i < kCatalogMotiveRatings; ++i)
      p.motive_ratings[i] = static_cast<int16_t>(ReadInt16Or(record + kRecordMotiveRatings + 2 * static_cast<uint32_t>(i), 0));
    p.skills = static_cast<int16_t>(ReadInt16Or(record + kRecordSkills, 0));
  }
  // The record is built in a local and moved out only here, so every path that returns false
  // leaves the caller's product as it was.
  out = std::move(p);
  return true;
}

}  // namespace

bool BuildCursorActive() { return false; }
bool BuildCursorPosition(int32_t&, int32_t&, int32_t&) { return false; }
bool MapActive() { return false; }
bool MapCursor(int32_t&, int32_t&, int32_t&) { return false; }
bool IsPlacingObject() { return false; }
bool IsTerrainCursor() { return false; }
bool IsPoolCursor() { return false; }
bool IsWallpaperCursor() { return false; }
bool IsFloorCursor() { return false; }
// MERGE(house1): the move tool's IsHoldingSomething replaces this neutral body.
bool IsHoldingSomething() { return false; }

// A zero window is refused before the class test is asked.
bool IsProductButton(uint32_t window) { return window != 0 && IsA(window, kProductButtonClass); }

bool ReadProductButton(uint32_t window, CatalogProduct& product) {
  if (!IsProductButton(window)) return false;
  // A zero product pointer read from the button makes ReadProduct answer false.
  return ReadProduct(ReadPointerOr(window + kButtonProduct, 0), product);
}
uint32_t CatalogCurrentButton() { return 0; }
bool IsUnlimitedFunds() { return false; }
bool ReadFamilyFunds(int32_t& funds) {
  // Funds are reached through root object, then simulator, then funds word; a zero at either link,
  // or an object that is not a cSimulator, answers false and leaves funds unchanged.
  const uint32_t root = ReadPointerOr(GameAddress(kGameRootObject), 0);
  const uint32_t simulator = root == 0 ? 0 : ReadPointerOr(root + kRootSimulator, 0);
  if (simulator == 0 || !IsA(simulator, "cSimulator")) return false;
  // While this 16-bit flag reads 1 no household is loaded, so the funds word is not read and false
  // is returned.
  if (ReadInt16Or(simulator + kSimulatorNoFamily, 0) == 1) return false;
  funds = ReadIntOr(simulator + kSimulatorFunds, 0);
  return true;
}
ReachReport ComputeReach(int32_t) { return {}; }
std::string ProductButtonLine(uint32_t) { return {}; }
std::vector<std::string> ProductDetails(uint32_t) { return {}; }

void PlacementTick() {}
void BuildCursorTick() {}
void EndMapIfLeft() {}
void ResetPlacement() {}
void ResetBuildCursor() {}
void ResetMap() {}
void ResetRoomCue() {}

void HoldPlacementFor(uint32_t) {}
void PickUpForMove() {}
void ForgetPlacement() {}
bool QueueBuildCursorStart(uint32_t) { return false; }

void MoveHeldObject(int32_t, int32_t, int32_t) {}
void StepPlacementSpot(int32_t) {}
void StepPlacementArea(int32_t) {}
void TurnOnSpot(int32_t) {}
void PlaceBesideNextThing(int32_t) {}
void PlaceHeldObject() {}
void RepeatPlacementSpot() {}
void SellHeldObject() {}
bool CancelPlacement() { return false; }
bool RemoveDoorOrWindow() { return false; }

void MoveBuildCursor(int32_t, int32_t) {}
void JumpToRoom(int32_t) {}
void ChangeBuildFloor(int32_t) {}
void ChooseReadyMadeRoom(int32_t) {}
void BuildAtCursor(bool, bool) {}
void BuildCursorOff() {}
void ToggleBuildStart() {}
void BuildCursorToSim() {}
void BuildReadyMadeRoom() {}
void SayBuildCursorAll() {}

void MoveMapCursor(int32_t, int32_t, int32_t) {}
void MapEnter() {}
void MapWalkHere() {}
void MapOff() {}
void MapHome() {}
void SayMapTileAll() {}
void MapChangeFloor(int32_t) {}
void CycleMapFilter(int32_t) {}
void MapFollowFocus() {}
void ToggleMap() {}
void ToggleCursorSounds() {}

// The current tool and the sale value, read and called fresh on every use.
bool IsMoveToolActive() {
  // The tool pointer is read on each call, so a tool switched since the last key is seen at once.
  const uint32_t tool = ReadPointerOr(GameAddress(kGameCurrentTool), 0);
  return tool != 0 && IsA(tool, "cMoveTool");
}

int32_t ObjectSaleValue(uint32_t object) {
  // Only cXObject instances are asked; zero or any other object is worth 0.
  if (object == 0 || !IsA(object, "cXObject")) return 0;
  uint32_t value = 0;
  // The routine is called as a member on the object with no arguments; a failed call gives 0, and
  // the 32-bit result is taken as signed.
  if (!CallGameFunction(kSaleValueFunction, GameCallForm::kThiscall, object, {}, &value)) return 0;
  return static_cast<int32_t>(value);
}
