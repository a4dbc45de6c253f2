#include "mod/house/tools/move_tool.h"

#include <algorithm>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/hooks.h"
#include "mod/core/log.h"
#include "mod/game/objects/objects.h"
#include "mod/house/house_services.h"
#include "mod/house/tools/catalog.h"
#include "mod/house/tools/tool_calls.h"

namespace {

constexpr uint32_t kPlacementError = 0xA67078;  // the game's last placement error code

constexpr uint32_t kMouseMove = 0x56DC90;
constexpr uint32_t kMouseDown = 0x56CCC0;
constexpr uint32_t kMouseUp = 0x56EC10;
constexpr uint32_t kKeyDown = 0x56EA80;
constexpr uint32_t kBeginPlacing = 0x56EA30;
constexpr uint32_t kObjectTurn = 0x53E690;
constexpr uint32_t kCursorRemove = 0x633FA0;
constexpr uint32_t kMultiTileRelayout = 0x62FCD0;
constexpr uint32_t kCursorRelayout = 0x633200;
constexpr uint32_t kObjectCanPlaceAt = 0x53EFC0;
constexpr uint32_t kMultiTileCanPlaceAt = 0x630EE0;
constexpr uint32_t kRefreshAfterTurn = 0x53A6F0;
constexpr uint32_t kRedrawTile = 0x53A760;
constexpr uint32_t kSelectProduct = 0x408750;
constexpr uint32_t kMarkDirty = 0x407FA0;
constexpr uint32_t kSetChecked = 0x6E9B30;
constexpr int kMoveSlot = 7, kDownSlot = 8, kUpSlot = 11, kKeySlot = 18, kBeginSlot = 22;
constexpr int kTurnSlot = 19, kRemoveSlot = 20, kRelayoutSlot = 34, kCanPlaceSlot = 24;

// cMoveTool
constexpr uint32_t kToolMode = 52;
constexpr uint32_t kToolCursor = 60;
constexpr uint32_t kToolDefinition = 68;
constexpr uint32_t kToolPurchase = 117;
constexpr uint32_t kToolPortalDelete = 119;
constexpr uint32_t kToolPressByte = 123;
constexpr uint32_t kToolPlacing = 151;
constexpr int32_t kPurchaseMode = 2;
constexpr int32_t kDeleteDoorMode = 3;
constexpr int32_t kDeleteWindowMode = 4;
// cXCursorObject
constexpr uint32_t kCursorHeld = 432;
constexpr uint32_t kCursorFits = 436;
// cXObject
constexpr uint32_t kObjectSlotKinds = 82;
constexpr uint32_t kObjectRotationStep = 120;
constexpr uint32_t kObjectId = 240;
constexpr uint32_t kObjectX = 244;
constexpr uint32_t kObjectY = 248;
constexpr uint32_t kObjectPlacement = 252;
constexpr uint32_t kObjectSlotsBegin = 308;
constexpr uint32_t kObjectSlotsEnd = 312;
constexpr uint32_t kSlotRecordBytes = 36;
constexpr uint32_t kSlotOccupied = 52;
constexpr uint32_t kSlotKind = 56;
constexpr uint32_t kNotPlaced = 0xFFFF;
// The catalogue's panel state: [0xA63570] +196.
constexpr uint32_t kInterfacePanelState = 196;
constexpr uint32_t kProductButton = 56;

constexpr uint32_t kEscapeKey = 27;
constexpr uint32_t kDeleteKey = 46;

void* AsPointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

void SetGameToolErrorCode(int32_t code) { WriteGameInt(GameAddress(kPlacementError), code); }

// A refusal's code: the game's when it gave one, else -1.
int32_t RefusalCode() {
  const int32_t code = GameToolErrorCode();
  return code > 0 ? code : -1;
}

// The view position of the centre of an object's tile, and its id.
struct ObjectSpot {
  int32_t id = 0;
  int32_t view_x = 0;
  int32_t view_y = 0;
};

ObjectSpot SpotOf(uint32_t object) {
  ObjectSpot spot;
  spot.id = static_cast<int16_t>(ReadInt16Or(object + kObjectId, 0));
  const int32_t x = (ReadIntOr(object + kObjectX, 0) & ~15) | 8;
  const int32_t y = (ReadIntOr(object + kObjectY, 0) & ~15) | 8;
  ToViewCoordinates(x, y, spot.view_x, spot.view_y);
  return spot;
}

uint32_t LeadPart(uint32_t object) {
  const std::vector<uint32_t> parts = ObjectFootprint(object);
  return parts.empty() ? object : parts.front();
}

int32_t ReadFitAnswer(bool called, uint8_t fits) {
  if (!called) return -1;
  return fits != 0 ? 0 : RefusalCode();
}

}  // namespace

uint32_t CurrentMoveTool() {
  const uint32_t tool = CurrentTool();
  return tool != 0 && IsA(tool, "cMoveTool") ? tool : 0;
}

bool IsMoveToolActive() { return CurrentMoveTool() != 0; }

uint32_t MoveToolCursorObject() {
  const uint32_t tool = CurrentMoveTool();
  if (tool == 0) return 0;
  const uint32_t cursor = ReadPointerOr(tool + kToolCursor, 0);
  return cursor != 0 && IsA(cursor, "cXCursorObject") ? cursor : 0;
}

uint32_t HeldObject() {
  const uint32_t cursor = MoveToolCursorObject();
  if (cursor == 0) return 0;
  const uint32_t held = ReadPointerOr(cursor + kCursorHeld, 0);
  if (held == 0 || !IsA(held, "cXObject")) return 0;
  return IsA(held, "cXMTObject") ? LeadPart(held) : held;
}

int32_t HeldRotationStep() {
  const uint32_t held = HeldObject();
  return held == 0 ? 0 : ReadInt16Or(held + kObjectRotationStep, 0);
}

bool IsPlacingPurchase() {
  const uint32_t tool = CurrentMoveTool();
  return tool != 0 && ReadIntOr(tool + kToolMode, 0) >= kPurchaseMode && ReadByteOr(tool + kToolPurchase, 0) != 0 &&
         ReadPointerOr(tool + kToolDefinition, 0) != 0;
}

bool IsHoldingSomething() { return IsPlacingPurchase() || HeldObject() != 0; }

uint32_t PlacingDefinition() {
  return IsPlacingPurchase() ? ReadPointerOr(CurrentMoveTool() + kToolDefinition, 0) : 0;
}

bool HeldProduct(CatalogProduct& out) {
  const uint32_t product = FindCatalogProduct(PlacingDefinition());
  return product != 0 && ReadProduct(product, out);
}

int32_t GameToolErrorCode() { return ReadIntOr(GameAddress(kPlacementError), 0); }

bool EnsureMoveToolPlacing() {
  const uint32_t tool = CurrentMoveTool();
  if (tool == 0 || !IsHoldingSomething()) return false;
  if (MoveToolCursorObject() != 0 && ReadByteOr(tool + kToolPlacing, 0) != 0) return true;
  CallObjectSlot(tool, kBeginSlot, kBeginPlacing, "cMoveTool::BeginPlacing");
  return MoveToolCursorObject() != 0;
}

bool MoveToolMouseAt(int slot, uint32_t game_address, const char* name, int32_t tile_x, int32_t tile_y) {
  const uint32_t tool = CurrentMoveTool();
  if (tool == 0) return false;
  const ToolMouseEvent event = MakeToolMouseEvent(0);
  int32_t x = 0, y = 0;
  TileToViewPoint(tile_x, tile_y, x, y);
  return CallToolMouseSlot(tool, slot, game_address, name, x, y, 0, event);
}

bool MoveHeldObjectTo(int32_t tile_x, int32_t tile_y) {
  const uint32_t tool = CurrentMoveTool();
  if (tool == 0 || MoveToolCursorObject() == 0 || !IsScreenToWorldHooked()) return false;
  MarkMoveToolPressing(tool);
  SuppressMouseLeft(true);
  HoverTile(tile_x, tile_y);
  return MoveToolMouseAt(kMoveSlot, kMouseMove, "cMoveTool::MouseMove", tile_x, tile_y);
}

int32_t DropHeldObject(int32_t tile_x, int32_t tile_y) {
  const uint32_t tool = CurrentMoveTool();
  const uint32_t cursor = MoveToolCursorObject();
  if (tool == 0 || cursor == 0 || !IsScreenToWorldHooked()) return -1;
  // A code left from an earlier refusal must not answer for this one.
  SetGameToolErrorCode(0);
  MarkMoveToolPressing(tool);
  HoverTile(tile_x, tile_y);
  MoveToolMouseAt(kMoveSlot, kMouseMove, "cMoveTool::MouseMove", tile_x, tile_y);
  uint16_t fits = 0;
  const bool fits_read = SafeRead(cursor + kCursorFits, &fits, sizeof fits);
  const uint32_t held = HeldObject();
  const int32_t code = GameToolErrorCode();
  if (!fits_read || fits == 0) {
    SuppressMouseLeft(false);
    ClearHoveredTile();
    return code > 0 ? code : -1;
  }
  MoveToolMouseAt(kDownSlot, kMouseDown, "cMoveTool::MouseDown", tile_x, tile_y);
  MoveToolMouseAt(kUpSlot, kMouseUp, "cMoveTool::MouseUp", tile_x, tile_y);
  SuppressMouseLeft(false);
  ClearHoveredTile();
  const bool still_held = HeldObject() == held;
  LogLine("buy: placed at %d,%d: %s (object %p)", tile_x, tile_y, still_held ? "still held" : "done",
          AsPointer(held));
  return still_held ? RefusalCode() : 0;
}

int32_t PickUpObject(uint32_t object) {
  const uint32_t tool = CurrentMoveTool();
  if (tool == 0 || MoveToolCursorObject() != 0 || object == 0 || !IsA(object, "cXObject")) return -1;
  const ObjectSpot spot = SpotOf(object);
  SetGameToolErrorCode(0);
  MarkMoveToolPressing(tool);
  const ToolMouseEvent event = MakeToolMouseEvent(0);
  CallToolMouseSlot(tool, kDownSlot, kMouseDown, "cMoveTool::MouseDown", spot.view_x, spot.view_y,
                    static_cast<uint32_t>(spot.id), event);
  WriteGameByte(tool + kToolPressByte, 0);
  const bool held = HeldObject() == LeadPart(object);
  LogLine("buy: pick up %d: %s", spot.id, held ? "held" : "refused");
  return held ? 0 : RefusalCode();
}

bool TurnHeldObject(int32_t facing) {
  const uint32_t held = HeldObject();
  const uint32_t cursor = MoveToolCursorObject();
  if (held == 0 || cursor == 0) return false;
  const int32_t turn = (((facing - ObjectFacing(held)) % 8) + 8) % 8;
  if (turn == 0) return true;
  const int32_t step = ReadInt16Or(held + kObjectRotationStep, 0);
  if (step < 1 || turn % step != 0) return false;
  bool turned = true;
  if (IsA(held, "cXMTObject")) {
    if (!SignatureOk(kRefreshAfterTurn) || !SignatureOk(kRedrawTile)) return false;
    for (uint32_t part : ObjectFootprint(held))
      turned = GuardedSetFacing(part, (ObjectFacing(part) + turn) % 8) && turned;
    turned = CallObjectSlot(held, kRelayoutSlot, kMultiTileRelayout, "cXMTObject::Relayout") && turned;
  } else {
    turned = CallObjectSlotArg(held, kTurnSlot, kObjectTurn, "cXObject::Turn", static_cast<uint32_t>(turn / step));
  }
  const bool laid_out = CallObjectSlot(cursor, kRelayoutSlot, kCursorRelayout, "cXCursorObject::Relayout");
  return turned && laid_out && ObjectFacing(held) == (facing & 7);
}

bool MoveToolKeyDown(uint32_t virtual_key) {
  const uint32_t tool = CurrentMoveTool();
  if (tool == 0 || MoveToolCursorObject() == 0) return false;
  SuppressMouseLeft(false);
  ClearHoveredTile();
  return CallObjectSlotArg(tool, kKeySlot, kKeyDown, "cMoveTool::KeyDown", virtual_key);
}

// A new purchase goes back with CancelCatalogPurchase instead.
bool SendEscapeToMoveTool() { return !IsPlacingPurchase() && MoveToolKeyDown(kEscapeKey); }
bool SendDeleteToMoveTool() { return !IsPlacingPurchase() && MoveToolKeyDown(kDeleteKey); }

bool RemoveCursorObject() {
  const uint32_t cursor = MoveToolCursorObject();
  return cursor != 0 && CallObjectSlotArg(cursor, kRemoveSlot, kCursorRemove, "cXCursorObject::Remove", 1);
}

bool DeleteDoorOrWindow(uint32_t portal) {
  const uint32_t tool = CurrentMoveTool();
  if (tool == 0 || !IsPortal(portal)) return false;
  const ObjectSpot spot = SpotOf(portal);
  int32_t saved_mode = 0;
  uint8_t saved_flag = 0;
  if (!SafeRead(tool + kToolMode, &saved_mode, sizeof saved_mode)) saved_mode = 0;
  if (!SafeRead(tool + kToolPortalDelete, &saved_flag, sizeof saved_flag)) saved_flag = 0;
  WriteGameInt(tool + kToolMode, IsDoor(portal) ? kDeleteDoorMode : kDeleteWindowMode);
  WriteGameByte(tool + kToolPortalDelete, 1);
  SetGameToolErrorCode(0);
  MarkMoveToolPressing(tool);
  // The game deletes a portal on a Control release over it.
  OverrideShiftCtrl(false, true);
  ForcePortal(spot.id);
  ForceHoveredTile(spot.view_x, spot.view_y);
  const ToolMouseEvent event = MakeToolMouseEvent(0);
  CallToolMouseSlot(tool, kUpSlot, kMouseUp, "cMoveTool::MouseUp", spot.view_x, spot.view_y,
                    static_cast<uint32_t>(spot.id), event);
  ClearHoveredTile();
  ForcePortal(-1);
  ClearShiftCtrlOverride();
  WriteGameInt(tool + kToolMode, saved_mode);
  WriteGameByte(tool + kToolPortalDelete, saved_flag);
  uint32_t placement = 0;
  const bool still_there = ObjectById(spot.id) == portal &&
                           (!SafeRead(portal + kObjectPlacement, &placement, sizeof placement) ||
                            (placement & 0xFFFF) != kNotPlaced);
  LogLine("buy: remove door or window %d: %s", spot.id, still_there ? "still there" : "gone");
  return !still_there;
}

void EndMoveToolOverrides() {
  SuppressMouseLeft(false);
  ClearHoveredTile();
}

void MarkMoveToolPressing(uint32_t move_tool) {
  if (move_tool == 0 || !IsA(move_tool, "cMoveTool")) return;
  WriteGameByte(move_tool + kToolPressByte, 0);
  WriteGameByte(move_tool + kToolPlacing, 1);
}

int32_t CanPlaceHeldAt(int32_t tile_x, int32_t tile_y, int32_t level) {
  return CanPlaceResolvedAt(ResolveHeldFitTest(), tile_x, tile_y, level);
}

HeldFitTest ResolveHeldFitTest() {
  const uint32_t held = HeldObject();
  if (held == 0) return {};
  const uint32_t expected = IsA(held, "cXMTObject") ? kMultiTileCanPlaceAt : kObjectCanPlaceAt;
  const uint32_t found = VirtualSlotTarget(held, kCanPlaceSlot);
  if (found != GameAddress(expected) || !SignatureOk(expected)) {
    LogLine("buy: unexpected CanPlaceAt %p", AsPointer(found));
    return {};
  }
  return {held, expected};
}

int32_t CanPlaceResolvedAt(const HeldFitTest& test, int32_t tile_x, int32_t tile_y, int32_t level) {
  if (test.held == 0) return -1;
  SetGameToolErrorCode(0);
  uint8_t fits = 0;
  const bool called = GuardedCanPlaceAt(test.held, test.function, {16 * tile_x + 8, 16 * tile_y + 8}, level, fits);
  return ReadFitAnswer(called, fits);
}

int32_t CanPlaceHeldOnSlot(int32_t tile_x, int32_t tile_y, int32_t level, uint32_t other, int32_t slot_index) {
  const uint32_t held = HeldObject();
  if (held == 0 || IsA(held, "cXMTObject") || other == 0 || !IsA(other, "cXObject")) return -1;
  if (VirtualSlotTarget(held, kCanPlaceSlot) != GameAddress(kObjectCanPlaceAt) || !SignatureOk(kObjectCanPlaceAt))
    return -1;
  SetGameToolErrorCode(0);
  uint8_t fits = 0;
  const bool called =
      GuardedCanPlaceOnSlot(held, {16 * tile_x + 8, 16 * tile_y + 8}, level, other, slot_index, fits);
  return ReadFitAnswer(called, fits);
}

std::vector<int32_t> FreeSlotsForHeld(uint32_t other) {
  std::vector<int32_t> free;
  const uint32_t held = HeldObject();
  if (held == 0 || other == 0 || !IsA(other, "cXObject")) return free;
  const uint16_t kinds = ReadInt16Or(held + kObjectSlotKinds, 0);
  const uint32_t begin = ReadPointerOr(other + kObjectSlotsBegin, 0);
  const uint32_t end = ReadPointerOr(other + kObjectSlotsEnd, 0);
  if (begin == 0 || end < begin) return free;
  const uint32_t count = std::min((end - begin) / kSlotRecordBytes, kMaxSlotRecords);
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const uint32_t record = begin + i * kSlotRecordBytes;
    if (ReadInt16Or(record + kSlotOccupied, 0) != 0) continue;
    const int32_t kind = ReadIntOr(record + kSlotKind, 0);
    if (kind >= 1 && kind <= 16 && ((kinds >> (kind - 1)) & 1u) != 0) free.push_back(static_cast<int32_t>(i));
  }
  return free;
}

void CancelCatalogPurchase() {
  SuppressMouseLeft(false);
  ClearHoveredTile();
  uint32_t button = 0;
  if (CurrentMoveTool() != 0 && IsPlacingPurchase()) {
    const uint32_t product = FindCatalogProduct(PlacingDefinition());
    CatalogProduct read;
    if (product != 0 && ReadProduct(product, read)) button = ReadPointerOr(product + kProductButton, 0);
  }
  const uint32_t interface = ReadPointerOr(GameAddress(kGameCatalogInterface), 0);
  const uint32_t state = interface == 0 ? 0 : ReadPointerOr(interface + kInterfacePanelState, 0);
  if (state != 0 && IsA(state, "CPState") && SignatureOk(kSelectProduct) && SignatureOk(kMarkDirty)) {
    GuardedDeselectProduct(state);
    if (button != 0 && IsA(button, "ProductButton") && SignatureOk(kSetChecked)) GuardedSetChecked(button);
    return;
  }
  LogLine("buy: cannot cancel, panel state %s", ClassNameOf(state).c_str());
}
