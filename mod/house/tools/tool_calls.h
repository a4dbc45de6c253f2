// The one safe way into the game's tool objects: virtual calls that first check
// the slot and the function's row, guarded calls of single game functions, the
// synthetic mouse event, lot positions turned into the rotated view the tools
// work in, the build result the game reports back, and which tool is current.
//
// Every call runs under an exception guard; a slot that holds anything but the
// expected game function is never called and costs one log line.
#pragma once

#include <cstdint>

// The mouse event handed by pointer to every tool mouse method (the game's 48-byte
// format).
struct ToolMouseEvent {
  uint32_t kind = 12;
  uint32_t window = 0;  // the current screen window
  uint32_t zero = 0;
  uint16_t screen_x = 300;
  uint16_t screen_y = 512;  // 512 plus the drag offset
  uint8_t rest[32] = {};
};
static_assert(sizeof(ToolMouseEvent) == 48, "the game's tool event is 48 bytes");

// Screen y offset of the drags and releases of the wall, floor, pool and level tools.
constexpr int32_t kToolDragOffset = 60;

ToolMouseEvent MakeToolMouseEvent(int32_t screen_y_offset);

// The guarded virtual calls. Each checks that the object's slot holds the rebased
// expected address and that its row matched; otherwise it logs "build: unexpected"
// (CallBuildToolSlot) or "buy: unexpected" (the others) with the name, the slot and
// what the slot held, and calls nothing. True when the method ran to its end.
bool CallBuildToolSlot(uint32_t tool, int slot, uint32_t game_address, const char* name, int32_t view_x,
                       int32_t view_y, int32_t screen_y_offset);
bool CallObjectSlot(uint32_t object, int slot, uint32_t game_address, const char* name);
bool CallObjectSlotArg(uint32_t object, int slot, uint32_t game_address, const char* name, uint32_t argument);
bool CallToolMouseSlot(uint32_t object, int slot, uint32_t game_address, const char* name, int32_t view_x,
                       int32_t view_y, uint32_t third, const ToolMouseEvent& event);

// A position in sixteenths of a tile, as the game's placement test takes it.
struct LotPoint16 {
  int32_t x = 0;
  int32_t y = 0;
};

// Guarded calls of single game functions: false when the row did not match or the
// game faulted, the output then left as it was.
bool GuardedSetChecked(uint32_t button);
bool GuardedSaleValue(uint32_t object, int32_t& value);
bool GuardedCurrentLevel(int32_t& level);
bool GuardedDeselectProduct(uint32_t panel_state);
bool GuardedPlacementErrorText(uint32_t string_set, int32_t code, uint32_t& text);
bool GuardedLoadPlacementErrors();
// The held object's placement test from its slot 24, which must hold game_address.
bool GuardedCanPlaceAt(uint32_t object, uint32_t game_address, const LotPoint16& point, int32_t level,
                       uint8_t& fits);
bool GuardedCanPlaceOnSlot(uint32_t object, const LotPoint16& point, int32_t level, uint32_t other,
                           int32_t slot_index, uint8_t& fits);
// Writes a cXObject's facing into the low 3 bits of its facing word (the other
// bits kept), then has the game refresh and redraw it. Nothing is written when the
// object is no cXObject or its word cannot be read.
bool GuardedSetFacing(uint32_t part, int32_t facing);

// Lot positions (sixteenths of a tile) in the view frame of the camera rotation,
// read once per call.
void ToViewCoordinates(int32_t x, int32_t y, int32_t& view_x, int32_t& view_y);
void TileToViewPoint(int32_t tile_x, int32_t tile_y, int32_t& view_x, int32_t& view_y);
// A wall corner's view position; false (outputs untouched) when no view point of
// the 65 x 65 corner grid lands on it.
bool CornerToViewPoint(int32_t corner_x, int32_t corner_y, int32_t& view_x, int32_t& view_y);
// The game's ScreenToWorld answers the tile's centre until ClearHoveredTile.
void HoverTile(int32_t tile_x, int32_t tile_y);

// What the game reported while a build tool ran; both 0 at load.
struct BuildResultState {
  int32_t last_build_error = 0;
  int32_t last_build_cost = 0;
};
const BuildResultState& BuildResult();
// Before a press: the error, and unless only the error is asked for, the cost.
void ClearBuildResult(bool error_only);
// Called by the build-error detour with the game's two arguments, before the game
// shows the error: code 26 carries the cost of the last build in value, any other
// code above 0 is a build error.
void RecordBuildError(int32_t code, int32_t value);
int32_t LastBuildCost();

// The current tool (read fresh on every use), and its class.
uint32_t CurrentTool();
bool IsWallToolActive();
bool IsFloorToolActive();
bool IsPoolToolActive();
bool IsWallpaperToolActive();
uint32_t CurrentWallTool();
uint32_t CurrentFloorTool();
uint32_t CurrentPoolTool();
uint32_t CurrentWallpaperTool();
// 1 levelling, 2 raise and lower, 3 grass; 0 any other tool.
int32_t ActiveTerrainTool();
// The ground-floor tile lies inside the buildable area.
bool IsBuildableTile(int32_t x, int32_t y);
