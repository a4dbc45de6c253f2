// The spot search's facts from drawn lots, and a scripted game for its calls: a fit
// table per tile and facing, turns that can be refused, slot answers per thing.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mod/house/reach/spot_search.h"
#include "mod/house/reach/tests/reach_lots.h"

namespace reach_lots {

inline HeldFacts Held(int32_t facing = 2, int32_t rotation_step = 0, bool blocks = true) {
  HeldFacts held;
  held.object = 0x7F000000u;
  held.id = 999;
  held.facing = facing;
  held.rotation_step = rotation_step;
  held.blocks = blocks;
  held.moving = false;
  return held;
}

// What the game would give the search for a drawn lot; rooms go by their own
// labels ("outside", "empty room, %d tiles").
inline SpotSearchFacts SearchFactsOf(const DrawnLot& lot, int32_t level, const HeldFacts& held) {
  SpotSearchFacts facts;
  facts.level = level;
  facts.held = held;
  facts.floor = FactsOf(lot, level);
  facts.things = ThingsOf(lot, level);
  std::map<int32_t, int32_t> tiles;
  for (const int32_t room : facts.floor.rooms)
    if (room >= 0) ++tiles[room];
  for (const auto& [room, count] : tiles) {
    const auto outside = lot.outside.find(room);
    facts.room_reads[room] = {outside != lot.outside.end(), outside != lot.outside.end() && outside->second};
    facts.room_tiles[room] = count;
  }
  const size_t cells = static_cast<size_t>(lot.size) * static_cast<size_t>(lot.size);
  facts.floors_above.assign(cells, 0);
  if (static_cast<size_t>(level) < lot.floors.size()) facts.floors_above = lot.Floor(level + 1).floors;
  for (const DrawnThing& thing : lot.things) {
    for (int32_t part = 0; part <= static_cast<int32_t>(thing.parts.size()); ++part)
      facts.lead_flags[thing.id + part] = thing.function_flags;
    if (thing.kind == DrawnKind::kPerson && thing.selected && thing.level == level) {
      facts.sim_on_floor = true;
      facts.sim_tile = {thing.x, thing.y};
    }
  }
  return facts;
}

// The game's side of a search, scripted.
struct FitGame {
  int32_t facing = 0;
  int32_t default_code = 0;
  std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> codes;  // (x, y, facing) -> code
  std::set<int32_t> refused_turns;
  std::map<int32_t, int32_t> slots;  // thing id -> free slots the held object fits on
  // The held object's parts in a facing; one part without slots unless given.
  std::function<std::vector<FootprintPart>(int32_t facing)> parts;
  std::vector<std::tuple<int32_t, int32_t, int32_t>> asked;
  std::vector<int32_t> turns;

  // Fits only on these (x, y, facing); code 7 elsewhere.
  void OnlyAt(const std::vector<std::tuple<int32_t, int32_t, int32_t>>& places) {
    default_code = 7;
    for (const auto& place : places) codes[place] = 0;
  }
  bool Asked(int32_t x, int32_t y) const {
    for (const auto& [ax, ay, af] : asked)
      if (ax == x && ay == y) return true;
    return false;
  }

  SpotSearchCalls Calls() {
    SpotSearchCalls calls;
    calls.turn = [this](int32_t to) {
      turns.push_back(to);
      if (refused_turns.count(to) != 0) return false;
      facing = to;
      return true;
    };
    calls.held_parts = [this] {
      if (parts) return parts(facing);
      return std::vector<FootprintPart>(1);
    };
    calls.fit = [this](int32_t x, int32_t y, int32_t) {
      asked.emplace_back(x, y, facing);
      const auto found = codes.find({x, y, facing});
      return found == codes.end() ? default_code : found->second;
    };
    calls.fitting_slots = [this](int32_t id, int32_t, int32_t, int32_t) {
      const auto found = slots.find(id);
      return found == slots.end() ? 0 : found->second;
    };
    return calls;
  }
};

// One part used from the directions of a slot (bit k: facing - k) at a distance in
// sixteenths of a tile.
inline std::function<std::vector<FootprintPart>(int32_t)> OnePart(uint8_t directions, int32_t distance) {
  return [directions, distance](int32_t) {
    std::vector<FootprintPart> parts(1);
    parts[0].slots.push_back({0, 0, directions, distance, 0});
    return parts;
  };
}

// Two parts side by side across the facing: east of the first for a facing north or
// south, south of it for a facing east or west.
inline std::vector<FootprintPart> TwoTileParts(int32_t facing) {
  std::vector<FootprintPart> parts(2);
  parts[1].offset = (facing & 3) == 2 ? TilePosition{1, 0} : TilePosition{0, 1};
  return parts;
}

}  // namespace reach_lots
