/*
 * Keeps the single placement record for the program and hands out pointers to its current area and
 * spot. Each access clamps the stored index back into its list first, so a list that shrank since
 * the last step still yields a valid element.
 */
#include "mod/house/placement/placement_state.h"

#include "mod/house/tools/move_tool.h"

namespace {

PlacementState g_placement;

// Example: -3 gives 0; 9 with 4 items gives 3. With 0 items any index from 0 up gives -1, so
// callers check that the list is not empty first.
int32_t Clamped(int32_t index, size_t count) {
  if (index < 0) return 0;
  const int32_t last = static_cast<int32_t>(count) - 1;
  return index > last ? last : index;
}

}  // namespace

PlacementState& Placement() { return g_placement; }

void ClearPlacementState() { g_placement = PlacementState{}; }

PlacementArea* CurrentArea() {
  if (g_placement.areas.empty()) return nullptr;
  g_placement.area_index = Clamped(g_placement.area_index, g_placement.areas.size());
  return &g_placement.areas[static_cast<size_t>(g_placement.area_index)];
}

PlacementSpot* CurrentSpot() {
  PlacementArea* area = CurrentArea();
  if (area == nullptr || area->spots.empty()) return nullptr;
  g_placement.spot_index = Clamped(g_placement.spot_index, area->spots.size());
  return &area->spots[static_cast<size_t>(g_placement.spot_index)];
}

uint32_t HeldIdentity() { return IsPlacingPurchase() ? PlacingDefinition() : HeldObject(); }

int32_t BackWallBit(int32_t facing) {
  switch (facing) {
    case 0: return 8;
    case 2: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
  }
}
