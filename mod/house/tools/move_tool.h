// The game's move tool driven without the mouse: what it holds, moving the held
// object over a tile, dropping, turning, picking up, Escape and Delete, removing a
// door or window, the placement tests, and cancelling a purchase in hand. Nothing
// here speaks; the callers word the results.
//
// Results of the operations that press the tool: 0 done; above 0 the game's
// placement error code (ToolErrorText words it); -1 not done (no move tool,
// nothing held, a hook or game function missing, a slot mismatch, a fault, or the
// game gave no code).
//
// IsMoveToolActive is declared with the services the screens use (house_services.h).
#pragma once

#include <cstdint>
#include <vector>

#include "mod/game/catalog_product.h"

// At most this many slot records of another object are looked through.
constexpr uint32_t kMaxSlotRecords = 32;

uint32_t CurrentMoveTool();
uint32_t MoveToolCursorObject();
// The held cXObject (a multi-tile object's lead part); 0 when nothing is held.
uint32_t HeldObject();
int32_t HeldRotationStep();
// A new catalogue purchase is in hand (not a lot object being moved).
bool IsPlacingPurchase();
bool IsHoldingSomething();
uint32_t PlacingDefinition();
bool HeldProduct(CatalogProduct& out);
int32_t GameToolErrorCode();

bool EnsureMoveToolPlacing();
bool MoveToolMouseAt(int slot, uint32_t game_address, const char* name, int32_t tile_x, int32_t tile_y);
// The hovered tile and the skipped MouseLeft stay on after this, until
// EndMoveToolOverrides or the next drop, key or cancel.
bool MoveHeldObjectTo(int32_t tile_x, int32_t tile_y);
int32_t DropHeldObject(int32_t tile_x, int32_t tile_y);
int32_t PickUpObject(uint32_t object);
bool TurnHeldObject(int32_t facing);
bool MoveToolKeyDown(uint32_t virtual_key);
bool SendEscapeToMoveTool();
bool SendDeleteToMoveTool();
bool RemoveCursorObject();
bool DeleteDoorOrWindow(uint32_t portal);
void EndMoveToolOverrides();
// The two byte writes before every press; nothing unless the object is a cMoveTool.
void MarkMoveToolPressing(uint32_t move_tool);
int32_t CanPlaceHeldAt(int32_t tile_x, int32_t tile_y, int32_t level);
// The held object's placement test looked up once for many tries: the object and
// the checked function its slot holds; held 0 when the test cannot be asked.
struct HeldFitTest {
  uint32_t held = 0;
  uint32_t function = 0;  // game address
};
HeldFitTest ResolveHeldFitTest();
int32_t CanPlaceResolvedAt(const HeldFitTest& test, int32_t tile_x, int32_t tile_y, int32_t level);
int32_t CanPlaceHeldOnSlot(int32_t tile_x, int32_t tile_y, int32_t level, uint32_t other, int32_t slot_index);
// Slot indexes of the other object that are free and of a kind the held object
// goes on, in index order.
std::vector<int32_t> FreeSlotsForHeld(uint32_t other);
void CancelCatalogPurchase();
