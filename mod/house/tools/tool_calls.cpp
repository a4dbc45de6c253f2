/*
 * Wraps calls into the game's tool and object code and the lot-to-view arithmetic the tools need.
 * Virtual calls go through CallCheckedSlot, which compares the object's slot with an expected game
 * address before calling. Single functions go through CallGameFunction with their calling form.
 * One file-scope BuildResultState is written by RecordBuildError from the build-error detour and
 * read through BuildResult and LastBuildCost; ClearBuildResult resets it before a press. Tool
 * queries read the current-tool pointer afresh each time and test its class with IsA.
 */
#include "mod/house/tools/tool_calls.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/hooks.h"
#include "mod/core/log.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/objects/object_calls.h"
#include "mod/screens/windows/game_windows.h"

namespace {

constexpr uint32_t kSetChecked = 0x6E9B30;        // cTSWinBtn::SetChecked
constexpr uint32_t kSaleValue = 0x53ADC0;         // cXObject::SaleValue
constexpr uint32_t kCurrentLevel = 0x590080;      // CurrentLevel
constexpr uint32_t kSelectProduct = 0x408750;     // CPState::SelectProduct
constexpr uint32_t kMarkDirty = 0x407FA0;         // CPState::MarkDirty
constexpr uint32_t kStringSetGetAt = 0x58CD10;    // StringSet::GetAt
constexpr uint32_t kLoadPlacementErrors = 0x56E6C0;
constexpr uint32_t kObjectCanPlaceAt = 0x53EFC0;  // cXObject::CanPlaceAt
constexpr uint32_t kRefreshAfterTurn = 0x53A6F0;  // cXObject::RefreshAfterTurn
constexpr uint32_t kRedrawTile = 0x53A760;        // cXObject::RedrawTile
// Vtable slot of the placement test: GuardedCanPlaceAt expects the caller's address in it,
// GuardedCanPlaceOnSlot always expects kObjectCanPlaceAt.
constexpr int kCanPlaceSlot = 24;

// Byte offset of a cXObject's 16-bit facing word; only the low three bits under kFacingBits hold
// the facing, so facing 9 is stored as 9 & 7 = 1.
constexpr uint32_t kObjectFacingWord = 76;
constexpr uint16_t kFacingBits = 7;
// The all-ones word the game reads as -1: the product passed to SelectProduct for a deselection,
// and the second argument of StringSet::GetAt.
constexpr GameArg kMinusOne = 0xFFFFFFFFu;
constexpr uint32_t kDirtyProducts = 512;
constexpr int32_t kBuildCostCode = 26;
constexpr int32_t kViewCorners = 64;  // corner rows and columns 0..64
constexpr uint8_t kUnbuildableTile = 0x20;

// Zeroed at load; RecordBuildError is its only writer besides ClearBuildResult.
BuildResultState g_build_result;

void* AsPointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

// Keeps the bits of a signed value, so -1 goes to the game as 0xFFFFFFFF and is read back there as
// -1.
GameArg Word(int32_t value) { return static_cast<GameArg>(static_cast<uint32_t>(value)); }

// One checked slot call with the topic of its caller's log line.
bool CallSlot(const char* topic, uint32_t object, int slot, uint32_t game_address, const char* name,
              std::initializer_list<GameArg> args) {
  uint32_t found = 0;
  // found receives what the slot actually held, for the log line; any outcome other than kDone
  // returns false, but only a slot mismatch logs here.
  const SlotCall outcome = CallCheckedSlot(object, slot, game_address, args, nullptr, &found);
  if (outcome == SlotCall::kSlotMismatch)
    LogLine("%s: unexpected %s (slot %d = %p)", topic, name, slot, AsPointer(found));
  return outcome == SlotCall::kDone;
}

uint32_t ToolOfClass(const char* game_class) {
  // Returns the tool only when one is current and its class is game_class, else 0, so callers need
  // only test for 0.
  const uint32_t tool = CurrentTool();
  return tool != 0 && IsA(tool, game_class) ? tool : 0;
}

}  // namespace

ToolMouseEvent MakeToolMouseEvent(int32_t screen_y_offset) {
  ToolMouseEvent event;
  event.window = TopWindow();
  // Screen y is 512 plus the offset: a drag with kToolDragOffset 60 is reported at y 572; x stays
  // at the struct's 300.
  event.screen_y = static_cast<uint16_t>(512 + screen_y_offset);
  return event;
}

bool CallBuildToolSlot(uint32_t tool, int slot, uint32_t game_address, const char* name, int32_t view_x,
                       int32_t view_y, int32_t screen_y_offset) {
  // The event lives on this frame and its address is the fourth argument, so it is valid only
  // while the synchronous call runs.
  const ToolMouseEvent event = MakeToolMouseEvent(screen_y_offset);
  return CallSlot("build", tool, slot, game_address, name,
                  {Word(view_x), Word(view_y), 0, reinterpret_cast<GameArg>(&event)});
}

bool CallObjectSlot(uint32_t object, int slot, uint32_t game_address, const char* name) {
  return CallSlot("buy", object, slot, game_address, name, {});
}

bool CallObjectSlotArg(uint32_t object, int slot, uint32_t game_address, const char* name, uint32_t argument) {
  return CallSlot("buy", object, slot, game_address, name, {argument});
}

bool CallToolMouseSlot(uint32_t object, int slot, uint32_t game_address, const char* name, int32_t view_x,
                       int32_t view_y, uint32_t third, const ToolMouseEvent& event) {
  // Same argument layout as CallBuildToolSlot, but the caller supplies the third word and the
  // event, and failures are logged under "buy".
  return CallSlot("buy", object, slot, game_address, name,
                  {Word(view_x), Word(view_y), third, reinterpret_cast<GameArg>(&event)});
}

bool GuardedSetChecked(uint32_t button) {
  return CallGameFunction(kSetChecked, GameCallForm::kThiscall, button, {0});
}

bool GuardedSaleValue(uint32_t object, int32_t& value) {
  uint32_t result = 0;
  // value is written only after the call succeeded, so a failed call leaves the caller's value as
  // it was.
  if (!CallGameFunction(kSaleValue, GameCallForm::kThiscall, object, {}, &result)) return false;
  value = static_cast<int32_t>(result);
  return true;
}

bool GuardedCurrentLevel(int32_t& level) {
  uint32_t result = 0;
  if (!CallGameFunction(kCurrentLevel, GameCallForm::kCdecl, 0, {}, &result)) return false;
  level = static_cast<int32_t>(result);
  return true;
}

// The panel is marked dirty only after the deselection returned.
bool GuardedDeselectProduct(uint32_t panel_state) {
  // SelectProduct with -1 and 0 is the deselection; true only when both calls returned, and a
  // failed first call skips MarkDirty.
  return CallGameFunction(kSelectProduct, GameCallForm::kThiscall, panel_state, {kMinusOne, 0}) &&
         CallGameFunction(kMarkDirty, GameCallForm::kThiscall, panel_state, {kDirtyProducts});
}

bool GuardedPlacementErrorText(uint32_t string_set, int32_t code, uint32_t& text) {
  uint32_t result = 0;
  // The code is passed bit for bit with -1 as the second argument; text receives the raw 32-bit
  // result word.
  if (!CallGameFunction(kStringSetGetAt, GameCallForm::kThiscall, string_set, {Word(code), kMinusOne}, &result))
    return false;
  text = result;
  return true;
}

bool GuardedLoadPlacementErrors() { return CallGameFunction(kLoadPlacementErrors, GameCallForm::kCdecl, 0, {}); }

bool GuardedCanPlaceAt(uint32_t object, uint32_t game_address, const LotPoint16& point, int32_t level,
                       uint8_t& fits) {
  uint32_t result = 0;
  // The point goes by address, so it must outlive the call; the last two words are 0, where
  // GuardedCanPlaceOnSlot passes the other object and its slot index.
  if (CallCheckedSlot(object, kCanPlaceSlot, game_address,
                      {reinterpret_cast<GameArg>(&point), Word(level), 0, 0}, &result) != SlotCall::kDone)
    return false;
  // Only the low byte of the result is kept as the answer.
  fits = static_cast<uint8_t>(result);
  return true;
}

bool GuardedCanPlaceOnSlot(uint32_t object, const LotPoint16& point, int32_t level, uint32_t other,
                           int32_t slot_index, uint8_t& fits) {
  uint32_t result = 0;
  if (CallCheckedSlot(object, kCanPlaceSlot, kObjectCanPlaceAt,
                      {reinterpret_cast<GameArg>(&point), Word(level), other, Word(slot_index)},
                      &result) != SlotCall::kDone)
    return false;
  fits = static_cast<uint8_t>(result);
  return true;
}

bool GuardedSetFacing(uint32_t part, int32_t facing) {
  // Checking the class first means no write ever lands in an object of another class or at address
  // 0.
  if (part == 0 || !IsA(part, "cXObject")) return false;
  uint16_t word = 0;
  if (!SafeRead(part + kObjectFacingWord, &word, sizeof word)) return false;
  // Read-modify-write of the low bits: word 0x0125 with facing 2 becomes (0x0125 & ~7) | 2 =
  // 0x0122.
  word = static_cast<uint16_t>((word & ~kFacingBits) | (static_cast<uint16_t>(facing) & kFacingBits));
  if (!GuardedWrite(part + kObjectFacingWord, &word, sizeof word)) return false;
  // Refresh and redraw run only after the write succeeded, and the redraw only when the refresh
  // returned.
  return CallGameFunction(kRefreshAfterTurn, GameCallForm::kThiscall, part, {0}) &&
         CallGameFunction(kRedrawTile, GameCallForm::kThiscall, part, {});
}

void ToViewCoordinates(int32_t x, int32_t y, int32_t& view_x, int32_t& view_y) {
  // The camera rotation is read inside RotateForCamera, so each call reflects the rotation at that
  // moment.
  const PickerPoint point = RotateForCamera(x, y);
  view_x = point.a;
  view_y = point.b;
}

void TileToViewPoint(int32_t tile_x, int32_t tile_y, int32_t& view_x, int32_t& view_y) {
  // A tile's centre in sixteenths: tile 3 gives 3 * 16 + 8 = 56.
  ToViewCoordinates(tile_x * 16 + 8, tile_y * 16 + 8, view_x, view_y);
}

// A corner lies between tiles, so which view point lands on it depends on which way
// the rotation mirrors the axes: the first grid point that maps back onto it wins.
bool CornerToViewPoint(int32_t corner_x, int32_t corner_y, int32_t& view_x, int32_t& view_y) {
  const int rotation = CameraRotation();
  for (int32_t i = 0; i <= kViewCorners; ++i) {
    for (int32_t j = 0; j <= kViewCorners; ++j) {
      // Sampling one sixteenth inside each view grid point keeps the sample off a tile boundary,
      // so the shift by 4 names exactly one tile; rows are scanned first, so the earliest match in
      // row order wins.
      const LotPoint back = RotateFromCamera(16 * j + 1, 16 * i + 1, rotation);
      if ((back.x >> 4) == corner_x && (back.y >> 4) == corner_y) {
        view_x = 16 * j;
        view_y = 16 * i;
        return true;
      }
    }
  }
  return false;
}

void HoverTile(int32_t tile_x, int32_t tile_y) {
  int32_t x = 0, y = 0;
  TileToViewPoint(tile_x, tile_y, x, y);
  // The hover is forced at the tile centre in view coordinates, the frame ScreenToWorld answers
  // in.
  ForceHoveredTile(x, y);
}

const BuildResultState& BuildResult() { return g_build_result; }

void ClearBuildResult(bool error_only) {
  // With error_only the cost survives, so a cost reported by an earlier press can still be read.
  g_build_result.last_build_error = 0;
  if (!error_only) g_build_result.last_build_cost = 0;
}

void RecordBuildError(int32_t code, int32_t value) {
  // Code 26 stores value as the cost and leaves the error alone; codes 0 and below are ignored; a
  // later error replaces an earlier one. RecordBuildError(26, 150) leaves the cost at 150.
  if (code == kBuildCostCode)
    g_build_result.last_build_cost = value;
  else if (code > 0)
    g_build_result.last_build_error = code;
}

int32_t LastBuildCost() { return g_build_result.last_build_cost; }

// Falls back to 0 when the current-tool pointer cannot be read, which every query here treats as
// no tool.
uint32_t CurrentTool() { return ReadPointerOr(GameAddress(kGameCurrentTool), 0); }

bool IsWallToolActive() { return CurrentWallTool() != 0; }
bool IsFloorToolActive() { return CurrentFloorTool() != 0; }
bool IsPoolToolActive() { return CurrentPoolTool() != 0; }
bool IsWallpaperToolActive() { return CurrentWallpaperTool() != 0; }
uint32_t CurrentWallTool() { return ToolOfClass("cNewWallTool"); }
uint32_t CurrentFloorTool() { return ToolOfClass("cNewFloorTool"); }
uint32_t CurrentPoolTool() { return ToolOfClass("cPoolTool"); }
uint32_t CurrentWallpaperTool() { return ToolOfClass("cNewWallpaperTool"); }

int32_t ActiveTerrainTool() {
  const uint32_t tool = CurrentTool();
  if (tool == 0) return 0;
  // Classes are tested in this order and the first match decides.
  if (IsA(tool, "cLevelDirtTool")) return 1;
  if (IsA(tool, "cSimpleAltTool")) return 2;
  if (IsA(tool, "cGrassTool")) return 3;
  return 0;
}

// Level 1 is the ground floor; a tile is buildable while its kUnbuildableTile flag bit is clear.
bool IsBuildableTile(int32_t x, int32_t y) { return (TileFlags(1, x, y) & kUnbuildableTile) == 0; }
