// One fuzz input for the house file parser, checked against what must hold
// whatever the bytes are: as a whole house file (the plan's grids agree with their
// widths, positions are whole or absent), and as the bodies of each chunk kind.
// Shared by the fuzz target and the native replay of its corpus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/house/house_files.h"

namespace house_fuzz {

inline uint32_t ResolveNothing(uint32_t) { return 0; }
inline bool CountAll(uint32_t) { return false; }

inline std::string CheckFloor(const HouseFloor& floor) {
  if (floor.grid_a.empty() && floor.grid_b.empty() && floor.grid_c.empty()) return {};
  const size_t cells = static_cast<size_t>(floor.width) * static_cast<size_t>(floor.width);
  if (floor.width < 1 || floor.width > 256) return "a floor width outside 1 to 256";
  // Grid B's cell size is not checked by the reader: any whole number of bytes a cell.
  if (floor.grid_a.size() != cells * 8 || floor.grid_b.size() % cells != 0 || floor.grid_b.size() < cells ||
      floor.grid_c.size() != cells)
    return "a grid of another size than its width says";
  return {};
}

inline std::string CheckHouseFile(const uint8_t* data, size_t size) {
  HousePlan plan;
  if (ParseHouseFile(data, size, 1, &ResolveNothing, &plan)) {
    for (const HouseFloor& floor : plan.floors) {
      const std::string broken = CheckFloor(floor);
      if (!broken.empty()) return broken;
    }
    if (plan.floors[0].grid_b.empty()) return "a plan without floor 1";
    if (plan.lot_size < 0 || plan.lot_size > plan.floors[0].width) return "a lot larger than floor 1";
    if (plan.grid_size < plan.floors[0].width || plan.grid_size < plan.floors[1].width)
      return "a grid size below a floor's width";
    if (plan.objects.size() > kMaxListedHouseObjects) return "more objects than the cap";
    for (const HouseObject& object : plan.objects) {
      if ((object.tile_x < 0) != (object.tile_y < 0)) return "half a position";
      if (object.tile_x < -1 || object.tile_y < -1) return "a negative tile other than -1";
    }
    for (int32_t level = 0; level <= 3; ++level)
      for (int32_t v : {-1, 0, plan.grid_size - 1, plan.grid_size, 300}) {
        HousePlanWalls(plan, level, v, v);
        HousePlanGridB(plan, level, v, 0);
        HousePlanGridC(plan, level, 0, v);
      }
  }
  IffChunkMap chunks;
  if (ReadIffChunks(data, size, &chunks) && CountFamilyMembersIn(chunks, 1, &CountAll) < 0)
    return "a negative member count";
  const std::vector<uint8_t> body(data, data + size);
  int32_t width = 0;
  std::vector<uint8_t> grid;
  if (DecodeArry(body, &width, &grid) &&
      (width < 1 || width > 256 || grid.size() % (static_cast<size_t>(width) * static_cast<size_t>(width)) != 0))
    return "a grid of another size than its header says";
  ReadObjectTypes(body);
  const std::vector<ListedHouseObject> listed = ReadObjectList(body);
  if (listed.size() > kMaxListedHouseObjects) return "more listed objects than the cap";
  for (const ListedHouseObject& object : listed)
    if (object.id < 1) return "a listed object with an id below 1";
  return {};
}

}  // namespace house_fuzz
