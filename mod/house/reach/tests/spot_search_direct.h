// The spot search done the direct way, step by step as its description reads: a
// fresh mask and a whole flood for every fitting try of a blocking object, every use
// record looked at, the held object's tiles worked out again at every candidate and
// the candidates again in every facing. The tests hold the real search to it.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_rooms.h"
#include "mod/house/reach/spot_search.h"

namespace direct_search {

// Compares only x and y, so any other field of a TilePosition is ignored; an empty list always
// gives false.
inline bool HasTile(const std::vector<TilePosition>& tiles, const TilePosition& tile) {
  for (const TilePosition& t : tiles)
    if (t.x == tile.x && t.y == tile.y) return true;
  return false;
}

// A room missing from room_reads, or present but not read, gives false here and in ReadsNotOutside
// alike, so the two are not each other's negation.
inline bool ReadsOutside(const SpotSearchFacts& facts, int32_t room) {
  const auto found = facts.room_reads.find(room);
  return found != facts.room_reads.end() && found->second.read && found->second.outside;
}

inline bool ReadsNotOutside(const SpotSearchFacts& facts, int32_t room) {
  const auto found = facts.room_reads.find(room);
  return found != facts.room_reads.end() && found->second.read && !found->second.outside;
}

// An id with no recorded lead flags gives 0, which fails every flag test made on the result below.
inline uint16_t LeadFlagsOf(const SpotSearchFacts& facts, int32_t id) {
  const auto found = facts.lead_flags.find(id);
  return found == facts.lead_flags.end() ? 0 : found->second;
}

// Gathers use records for the other things, counts door sides per room and makes one area per room
// id of 0 or more. Then, for each facing the game accepts, it walks every candidate tile of every
// area and drops tiles that do not fit, block a portal approach, are unreachable, strand a rider,
// leave another thing unusable or cut off five tiles. Survivors are scored, the game is turned
// back to the held facing, and spots and areas are sorted.
inline std::vector<PlacementArea> DirectSearch(const SpotSearchFacts& facts, const SpotSearchCalls& calls) {
  const HeldFacts& held = facts.held;
  // With no held object the game is never asked or turned, so its turns stay empty.
  if (held.object == 0) return {};
  const int32_t level = facts.level;
  // Only used for origin_room below: a remembered origin wins over the held tile.
  const TilePosition first_point = facts.remembered ? facts.origin : held.tile;

  ReachGrid grid = GridFromFacts(facts.floor);
  ApplyStartRule(grid);
  const int32_t size = grid.size;
  // Row-major index: tile (3,2) on a 10-wide grid is cell 3 + 2*10 = 23.
  auto cell = [size](int32_t x, int32_t y) { return static_cast<size_t>(x + y * size); };
  // Excludes the one-tile border ring: on a 10-wide grid, x and y must lie in 1..8.
  auto inner = [size](int32_t x, int32_t y) { return x >= 1 && y >= 1 && x <= size - 2 && y <= size - 2; };
  // The all-clear mask; flooding with it gives reachability with nothing placed, and each spot's
  // mask starts as a copy of it.
  const std::vector<uint8_t> zero(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
  // Computed once and reused as the after-placement reachability whenever the held object does not
  // block.
  const std::vector<uint8_t> base = ReachableCells(grid, zero);
  // Only a moving object has an origin room, and only when its first point is off the border;
  // otherwise -1, which no area's room id matches.
  const int32_t origin_room =
      held.moving && inner(first_point.x, first_point.y) ? facts.floor.rooms[cell(first_point.x, first_point.y)] : -1;

  const bool held_seat = (held.traits.function_flags & kSeatingFlag) != 0;
  std::vector<UseRecord> records;
  // Records cover things a Sim could lose access to. Skipped are people, portals, the held object,
  // anything whose lead is the held object, and anything riding on it, since those move with it.
  for (const LotThing& thing : facts.things) {
    if (thing.info.is_person || thing.portal || thing.info.object == held.object || thing.lead == held.object)
      continue;
    bool rider = false;
    for (const Rider& r : facts.riders) rider = rider || r.object == thing.info.object;
    if (rider) continue;
    // A thing with no usable use tile before placement gets no record, so no spot is ever blamed
    // for making it unusable.
    const std::vector<TilePosition> usable = UsableUseTiles(grid, thing.use_tiles, thing.footprint, zero, base);
    if (usable.empty()) continue;
    UseRecord record;
    record.id = thing.info.id;
    record.use_tiles = usable;
    record.footprint = thing.footprint;
    // The footprint always holds the thing's own tile, even when the drawn footprint leaves it
    // out.
    if (!HasTile(record.footprint, thing.tile)) record.footprint.push_back(thing.tile);
    // A thing counts as a seat when either its own flags or its lead's carry the seating flag.
    record.seat = ((thing.info.function_flags | thing.lead_function_flags) & kSeatingFlag) != 0;
    record.not_sit_down = !IsSitDownThing(thing, thing.use_tiles.size());
    record.x = thing.tile.x;
    record.y = thing.tile.y;
    // For a held seat, a non-seat record is marked faced when any other seat that is not a person
    // faces one of its use tiles. The copy holds all use tiles, not only the usable ones, for that
    // test. A faced record later earns a spot 15 rather than 60.
    if (held_seat && record.seat == 0) {
      UseRecord every = record;
      every.use_tiles = thing.use_tiles;
      for (const LotThing& seat : facts.things) {
        if ((seat.info.function_flags & kSeatingFlag) == 0 || seat.info.is_person || seat.info.object == held.object)
          continue;
        const std::vector<TilePosition> seat_footprint =
            seat.footprint.empty() ? std::vector<TilePosition>{seat.tile} : seat.footprint;
        if (FacesFromUseTile(seat_footprint, seat.facing, every)) record.faced = 1;
      }
    }
    records.push_back(record);
  }

  // Per room id, the number of portal tiles opening into it: one for the room of the portal tile,
  // one more for the room behind it when that differs. A room left at 0 has no door yet.
  std::map<int32_t, int32_t> doors;
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      if (grid.portals[cell(x, y)] == 0) continue;
      ++doors[grid.rooms[cell(x, y)]];
      // Taken from the placed fact with the portal's object id; if none matches, it stays 0.
      int32_t facing = 0;
      for (const PlacedFact& placed : facts.floor.placed) {
        if (placed.id != grid.object_ids[cell(x, y)]) continue;
        facing = placed.facing;
        break;
      }
      // (facing - 4) & 7 turns a facing half round within 0..7: facing 2 gives 6, facing 1 gives
      // -3 & 7 = 5.
      const TilePosition back = StepInDirection(x, y, (facing - 4) & 7);
      if (InGrid(grid, back.x, back.y) && grid.rooms[cell(back.x, back.y)] != grid.rooms[cell(x, y)])
        ++doors[grid.rooms[cell(back.x, back.y)]];
    }
  }

  // Distances are measured from the remembered origin, else from the selected Sim on this floor,
  // else from the grid centre, which is (12,12) on a 24-wide lot.
  TilePosition reference = facts.remembered ? facts.origin
                           : facts.sim_on_floor ? facts.sim_tile
                                                : TilePosition{size / 2, size / 2};

  std::vector<PlacementArea> areas;
  // std::set gives each room id once, in ascending order; this order survives the stable sort for
  // areas AreaOrder ranks equal.
  for (const int32_t room : std::set<int32_t>(grid.rooms.begin(), grid.rooms.end())) {
    if (room < 0) continue;
    PlacementArea area;
    area.room = room;
    area.label = RoomNameById(facts.named_rooms, room);
    for (const NamedRoom& named : facts.named_rooms)
      if (named.room_id == room) {
        area.kind = named.kind;
        break;
      }
    // An unnamed room becomes the outside label when read as outside; otherwise it gets the
    // empty-room text with its tile count, or 0 when the count is unknown.
    if (area.label.empty()) {
      if (ReadsOutside(facts, room)) {
        area.kind = kMsgOutside;
        area.label = ModText(kMsgOutside);
      } else {
        const auto tiles = facts.room_tiles.find(room);
        area.label = FormatString(ModText(kMsgEmptyRoomTiles), tiles == facts.room_tiles.end() ? 0 : tiles->second);
        area.kind = kMsgRoom;
      }
    }
    areas.push_back(area);
  }
  // One tally per area, keyed by refusal code capped at 63; MainError picks the area's reason from
  // it.
  std::vector<std::map<int32_t, int32_t>> tallies(areas.size());

  // A refused turn skips that facing entirely, so fit is never asked with it.
  const std::vector<int32_t> facings = SearchFacings(held.facing, held.rotation_step);
  for (size_t k = 0; k < facings.size(); ++k) {
    const int32_t d = facings[k];
    if (!calls.turn(d)) continue;
    // Parts are fetched after the turn so that footprint and access tiles match the facing just
    // taken.
    const std::vector<FootprintPart> parts = calls.held_parts();
    for (size_t a = 0; a < areas.size(); ++a) {
      PlacementArea& area = areas[a];
      const bool outside = ReadsOutside(facts, area.room);
      for (const TilePosition& tile : RoomCandidateTiles(grid, area.room, outside, reference.x, reference.y)) {
        const int32_t x = tile.x;
        const int32_t y = tile.y;
        // Slot spots on occupied tiles are added only in the first facing tried, so they are not
        // repeated for each facing.
        if (k == 0 && grid.occupied[cell(x, y)] != 0) {
          const int32_t slots = calls.fitting_slots(grid.object_ids[cell(x, y)], x, y, level);
          AddSlotSpots(grid, ReachableCells(grid, zero), area, x, y, slots);
        }
        // Any nonzero code refuses the tile; codes above 63 share one tally, so 70 and 200 both
        // count as 63.
        const int32_t code = calls.fit(x, y, level);
        if (code != 0) {
          ++area.no_fit;
          ++tallies[a][std::min(code, 63)];
          continue;
        }
        PlacementSpot spot;
        spot.x = x;
        spot.y = y;
        spot.direction = d;
        spot.footprint = FootprintFromParts(parts, x, y);
        // The mask marks the tiles the held object would cover, and only when it blocks; footprint
        // tiles off the grid are skipped.
        std::vector<uint8_t> mask = zero;
        bool blocks_door = false;
        if (held.blocks) {
          for (const TilePosition& f : spot.footprint) {
            if (!InGrid(grid, f.x, f.y)) continue;
            mask[cell(f.x, f.y)] = 1;
            if (grid.portal_approach[cell(f.x, f.y)] != 0) blocks_door = true;
          }
        }
        // A footprint tile on a portal approach refuses the spot before any flood is run.
        if (blocks_door) {
          ++area.blocks_door;
          continue;
        }
        const std::vector<uint8_t> after = held.blocks ? ReachableCells(grid, mask) : base;
        spot.use_tiles = UsableUseTiles(grid, AccessTilesFromParts(parts, x, y, d), spot.footprint, mask, after);
        // The wall bit for the side opposite the facing, (d - 4) & 7, on the candidate's own tile.
        const bool wall_behind = (grid.walls[cell(x, y)] & WallBitForDirection((d - 4) & 7)) != 0;
        // A portal not set in a wall is handled as stairs: it needs no use tile, and
        // StairsLandingOn records where the floor above meets it. Any other spot without a usable
        // use tile is counted unreachable.
        if (held.portal && !wall_behind) {
          StairsLandingOn(spot, [&](int32_t fx, int32_t fy) {
            return fx >= 0 && fy >= 0 && fx < size && fy < size && facts.floors_above[cell(fx, fy)] != 0;
          }, size);
        } else if (spot.use_tiles.empty()) {
          ++area.unreachable;
          continue;
        }
        // Each rider faces the held facing turned by its own turn, modulo 8, and must keep at
        // least one usable access tile there.
        bool rider_stuck = false;
        for (const Rider& rider : facts.riders)
          if (UsableUseTiles(grid, AccessTilesFromParts(rider.parts, x, y, (rider.turn + d) & 7), spot.footprint, mask,
                             after)
                  .empty())
            rider_stuck = true;
        if (rider_stuck) {
          ++area.unreachable;
          continue;
        }
        // A record stays usable when a held seat faces it, or when any of its use tiles is
        // unmasked and still reachable. Only the last unusable record's id is kept, so unusable_id
        // names the last one in things order.
        int32_t last_unusable = 0;
        for (const UseRecord& record : records) {
          const bool seat_test = held_seat && FacesFromUseTile(spot.footprint, d, record);
          bool usable = seat_test;
          for (const TilePosition& use : record.use_tiles)
            if (mask[cell(use.x, use.y)] == 0 && after[cell(use.x, use.y)] != 0) usable = true;
          // The first facing sit-down record becomes meant_for; it is replaced only when it is
          // faced and a later record is not. An unfaced choice is never displaced.
          if (seat_test && record.not_sit_down == 0 &&
              (spot.meant_for == 0 || (record.faced == 0 && spot.meant_for_taken != 0))) {
            spot.meant_for = record.id;
            spot.meant_for_taken = record.faced;
          }
          if (!usable) last_unusable = record.id;
        }
        if (last_unusable != 0) {
          ++area.leaves_unusable;
          area.unusable_id = last_unusable;
          continue;
        }
        // Counts cells of this area's room that were reachable before and not after placement,
        // excluding the held object's own tiles. Four such cells cost 60 points below; five refuse
        // the spot.
        for (size_t c = 0; c < base.size(); ++c)
          if (grid.rooms[c] == area.room && base[c] != 0 && after[c] == 0 && mask[c] == 0) ++spot.cut_tiles;
        if (spot.cut_tiles >= 5) {
          ++area.unreachable;
          continue;
        }
        // A portal in a wall is scored by its two rooms only. A first door (a held door with a
        // doorless room on either side) gets 100, and sides that differ add 20. With outside in
        // front and indoors behind, the spot is dropped without being counted anywhere.
        if (held.portal && wall_behind) {
          spot.in_wall = 1;
          spot.room_front = grid.rooms[cell(x, y)];
          const TilePosition back = StepInDirection(x, y, (d - 4) & 7);
          spot.room_back = InGrid(grid, back.x, back.y) ? grid.rooms[cell(back.x, back.y)] : -1;
          const bool differ = spot.room_front != spot.room_back;
          if (differ && ReadsOutside(facts, spot.room_front) && ReadsNotOutside(facts, spot.room_back)) continue;
          spot.first_door = held.door && differ && (doors[spot.room_front] == 0 || doors[spot.room_back] == 0);
          spot.score = (spot.first_door ? 100 : 0) + (differ ? 20 : 0);
          area.spots.push_back(spot);
          continue;
        }
        spot.wall_sides = WalledSides(grid, spot.footprint, d);
        spot.facing_object = NeighbourObjectOnSide(grid, spot.footprint, d);
        const std::vector<int32_t> adjacent = AdjacentObjectIds(grid, spot.footprint);
        spot.next_to = adjacent.empty() ? 0 : adjacent[0];
        int32_t score = 0;
        const int32_t slots = held.traits.slot_directions;
        // No slot directions, or any of bits 0x08, 0x10 and 0x20, earn 2 per use tile, plus 10 for
        // wall bit 4, or 15 when bit 2 or 8 is also set. Other held objects earn wall points
        // alone: 30 for bit 4, else 5 for bit 2 or 8.
        if (slots == 0 || (slots & 0x08) != 0 || (slots & 0x10) != 0 || (slots & 0x20) != 0) {
          score += 2 * static_cast<int32_t>(spot.use_tiles.size());
          if ((spot.wall_sides & 4) != 0) score += (spot.wall_sides & 2) != 0 || (spot.wall_sides & 8) != 0 ? 15 : 10;
        } else if ((spot.wall_sides & 4) != 0) {
          score += 30;
        } else if ((spot.wall_sides & 2) != 0 || (spot.wall_sides & 8) != 0) {
          score += 5;
        }
        // Serving a thing no seat faces yet is worth 60; serving one a seat already faces is worth
        // 15.
        if (spot.meant_for != 0) score += spot.meant_for_taken != 0 ? 15 : 60;
        if (held_seat && spot.facing_object != 0 && (LeadFlagsOf(facts, spot.facing_object) & 0x02) != 0) score += 40;
        // Each adjacent thing whose lead flags share a bit with the held object's function flags
        // adds 5, capped at two things, so at most 10.
        int32_t sharing = 0;
        for (const int32_t id : adjacent)
          if ((LeadFlagsOf(facts, id) & held.traits.function_flags) != 0) ++sharing;
        score += 5 * std::min(sharing, 2);
        // Four cut tiles give -60.
        score -= 15 * spot.cut_tiles;
        // Subtracts 5 for each footprint tile and each of its four neighbours in directions 0, 2,
        // 4 and 6 that lies on a portal approach; a tile beside two footprint tiles counts twice.
        for (const TilePosition& f : spot.footprint) {
          const TilePosition around[5] = {f, StepInDirection(f.x, f.y, 0), StepInDirection(f.x, f.y, 2),
                                          StepInDirection(f.x, f.y, 4), StepInDirection(f.x, f.y, 6)};
          for (const TilePosition& t : around)
            if (InGrid(grid, t.x, t.y) && grid.portal_approach[cell(t.x, t.y)] != 0) score -= 5;
        }
        spot.score = score;
        area.spots.push_back(spot);
      }
    }
  }
  // Always turns back to the held facing, even when every facing was refused; the game's answer is
  // not checked.
  calls.turn(held.facing);

  for (size_t a = 0; a < areas.size(); ++a) {
    PlacementArea& area = areas[a];
    area.main_error = MainError(tallies[a]);
    std::stable_sort(area.spots.begin(), area.spots.end(),
                     [&](const PlacementSpot& p, const PlacementSpot& q) { return SpotOrder(p, q, reference); });
    // A door is preferred when its best spot is a first door, and any other portal when its room
    // reads as not outside. A moving object prefers its origin room; a purchase prefers rooms
    // whose kind matches its room flags, or, for a held seat, any area with a spot meant for a
    // thing no seat faces yet.
    if (held.portal && held.door) {
      area.preferred = !area.spots.empty() && area.spots[0].first_door != 0;
    } else if (held.portal) {
      area.preferred = ReadsNotOutside(facts, area.room);
    } else {
      bool preferred = held.moving ? area.room == origin_room : RoomFlagsMatchKind(area.kind, held.traits.room_flags);
      if (!held.moving && held_seat)
        for (const PlacementSpot& spot : area.spots)
          if (spot.meant_for != 0 && spot.meant_for_taken == 0) preferred = true;
      area.preferred = preferred;
    }
  }
  std::stable_sort(areas.begin(), areas.end(), [&](const PlacementArea& p, const PlacementArea& q) {
    return AreaOrder(p, q, held.traits.room_flags, held.moving, reference);
  });
  return areas;
}

}  // namespace direct_search
