/*
 * Runs the house map cursor from one file-level HouseMapState: whether it is on, its tile, floor
 * and filter, the room and floor memory, the lot's named rooms and the module it started on.
 * ToggleMap checks the start verdict, puts the cursor on the selected Sim or the lot's middle,
 * clears the memory and announces the tile. The arrow, floor, filter and focus handlers change
 * that state, then speak through SayMapTile or SayWholeTile. Those gather game facts (things on
 * the tile, the tile record, the room summary, the floor words) for the rule-only DescribeMapTile
 * and store back the memory it returns. EndMapIfLeft turns the map off once its lot, view or tool
 * no longer fit.
 */
#include "mod/house/map/house_map.h"

#include <algorithm>
#include <utility>

#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/lists/object_menus.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/lot/rooms.h"
#include "mod/house/cues/tile_cues.h"
#include "mod/house/house_services.h"
#include "mod/screens/navigation/navigator.h"

namespace {

// The same none-yet value a fresh MapMemory holds; ToggleMap puts it back so the memory after a
// start matches a new one.
constexpr int32_t kNoRoomYet = -2;

HouseMapState g_map;

void Say(const std::string& text) { Speak(text, false); }

std::string FloorWords(int32_t level) { return FormatString(ModText(kMsgFloor), level); }

// The map knows only floors 1 and 2; e.g. a level read as 0 becomes 1, and 3 becomes 2.
int32_t ClampLevel(int32_t level) { return level < 1 ? 1 : (level > 2 ? 2 : level); }

MapThing MapThingOf(const ObjectInfo& thing) {
  return {ObjectDisplayName(thing), thing.is_person, ObjectFacing(thing.object)};
}

// Facts are taken at the cursor, not at the things' own positions; the tile is read with no
// ignored object, so nothing on it is treated as held.
MapTileFacts ReadMapTileFacts(const std::vector<ObjectInfo>& things) {
  MapTileFacts facts;
  facts.x = g_map.x;
  facts.y = g_map.y;
  facts.level = g_map.level;
  facts.things.reserve(things.size());
  for (const ObjectInfo& thing : things) facts.things.push_back(MapThingOf(thing));
  facts.tile = ReadTile(g_map.level, g_map.x, g_map.y, 0);
  facts.room_summary = MapRoomSummary(g_map.level, g_map.x, g_map.y);
  // The floor words are worked out after the tile is read, because MapTileLine falls back to the
  // tile's floor code.
  facts.floor_words = MapTileLine(facts.tile);
  return facts;
}

std::string DescribeAmong(bool full, const std::vector<ObjectInfo>& things) {
  // The stored memory is replaced by the copy DescribeMapTile returns; without this store every
  // step would announce the room and floor again.
  MapTileWords words = DescribeMapTile(g_map.filter, full, g_map.memory, ReadMapTileFacts(things));
  g_map.memory = std::move(words.memory);
  return std::move(words.text);
}

// The whole tile after a start, a floor change or a new filter: the opening words,
// then the tile, kept as the details.
void SayWholeTile(const std::string& opening) {
  // Passing true forces the room and floor into the text; only this line is kept as the details,
  // without the per-thing lines SayMapTile adds.
  const std::string text = DescribeMapTile(true);
  SetDetails({text});
  Say(opening + ". " + text);
}

// Used where the tile is new to the player, at a start or a floor change; a filter change speaks
// without the cues.
void AnnounceWholeTile(const std::string& opening) {
  SayWholeTile(opening);
  CueTile(g_map.level, g_map.x, g_map.y, 0);
}

// The room names are built from the lot's object list as it is now; g_map.rooms keeps the result
// until the next start or floor change.
std::vector<NamedRoom> LotRoomsNow() { return BuildLotRooms(ListLotObjects()); }

}  // namespace

const HouseMapState& HouseMap() { return g_map; }

// Everything goes back to its default, including the filter, which turning the map off and on
// otherwise keeps.
void ResetMap() { g_map = HouseMapState{}; }

bool MapActive() { return g_map.active; }

bool MapCursor(int32_t& tile_x, int32_t& tile_y, int32_t& level) {
  // The outputs are written only while the map is on.
  if (!g_map.active) return false;
  tile_x = g_map.x;
  tile_y = g_map.y;
  level = g_map.level;
  return true;
}

bool MapCursorToSim() {
  ObjectInfo sim;
  if (!ReadObjectInfo(SelectedPerson(), sim)) return false;
  // Positions run 16 units to a tile, so shifting by 4 gives the tile; e.g. x = 85 is tile 5.
  g_map.x = sim.x >> 4;
  g_map.y = sim.y >> 4;
  g_map.level = ClampLevel(sim.level);
  return true;
}

void ToggleMap() {
  if (g_map.active) {
    g_map.active = false;
    Say(ModText(kMsgMapOff));
    return;
  }
  const uint32_t module = FindObjectModule();
  const int32_t size = LotSize();
  switch (MapStartVerdict(IsLiveView(), module, size, BuildCursorActive(), IsPlacingObject())) {
    case MapStart::kNotOnLot: Say(ModText(kMsgNotLot)); return;
    case MapStart::kSilentlyRefused: return;
    case MapStart::kStart: break;
  }
  // Without a selected Sim the cursor starts on the ground floor at the lot's middle; e.g. a
  // 64-tile lot starts at (32, 32).
  if (!MapCursorToSim()) {
    g_map.level = 1;
    g_map.x = size / 2;
    g_map.y = size / 2;
  }
  g_map.active = true;
  g_map.module = module;
  // The room and floor memory are cleared so the first tile treats room and floor as new; the
  // filter is kept.
  g_map.memory.last_room = kNoRoomYet;
  g_map.memory.last_summary.clear();
  g_map.memory.have_last_floor = false;
  g_map.rooms = LotRoomsNow();
  ResetRoomCue();
  AnnounceWholeTile(std::string(ModText(kMsgHouseMapControlF1)) + " " + FloorWords(g_map.level));
}

void MapOff() {
  if (!g_map.active) return;
  g_map.active = false;
  Say(ModText(kMsgMapOff));
}

void EndMapIfLeft() {
  if (!g_map.active) return;
  // A zero or different module means the lot the map started on has gone; the map then ends
  // without speech and only logs it.
  if (!MapMustEnd(FindObjectModule(), g_map.module, LotSize(), BuildCursorActive(), IsPlacingObject())) return;
  g_map.active = false;
  LogLine("map: ended (view or tool changed)");
}

void MoveMapCursor(int32_t dx, int32_t dy, int32_t through_walls) {
  if (!g_map.active) return;
  const int32_t size = LotSize();
  // The lot size is read again on each key, since the step loop needs at least 3 tiles a side.
  if (size < kMinMapLot) {
    Say(ModText(kMsgNotLot));
    return;
  }
  // IsStepBlocked is the step test; when through_walls is non-zero it is never asked.
  const MapStep step = StepMapCursor(g_map.x, g_map.y, g_map.level, dx, dy, through_walls != 0, size, &IsStepBlocked);
  if (step.moved > 0) {
    g_map.x = step.x;
    g_map.y = step.y;
    SayMapTile(false);
    // The wall that ended a longer step comes after the tile, without its cue.
    if (!step.blocked.empty()) Say(step.blocked);
  } else if (!step.blocked.empty()) {
    // No move with an edge's words means the very first step hit a wall.
    Say(step.blocked);
    CueBlocked();
  } else {
    // No move and no wall means the lot's inner edge stopped the first step, or there was no step
    // to take.
    Say(ModText(kMsgEdgeLot));
    CueEdge();
  }
}

void MapHome() {
  if (!g_map.active) return;
  if (!MapCursorToSim()) {
    Say(ModText(kMsgNoSimSelected));
    return;
  }
  // The room memory is left as it was, so going back to the Sim names the room only if it differs
  // from the last one spoken.
  SayMapTile(false);
}

bool FloorHasAnything(int32_t level) {
  // The ground floor always counts; an upper floor counts only if some inner tile, 1 to size-2 on
  // both axes, has a floor.
  if (level == 1) return true;
  const int32_t last = LotSize() - 2;
  for (int32_t y = 1; y <= last; ++y)
    for (int32_t x = 1; x <= last; ++x)
      if (HasFloorAt(level, x, y)) return true;
  return false;
}

void MapChangeFloor(int32_t direction) {
  if (!g_map.active) return;
  const int32_t wanted = g_map.level + direction;
  // Only floor 1, or floor 2 with something built, is reachable; e.g. going down from 1 asks for
  // 0, which is refused and spoken as floor 1, while going up from 2 is spoken as floor 3.
  if (wanted != 1 && (wanted != 2 || !FloorHasAnything(2))) {
    Say(FormatString(ModText(kMsgNothingBuiltFloor), std::max(wanted, 1)));
    return;
  }
  g_map.level = wanted;
  // The rooms are rebuilt for the new floor before the announcement names the room.
  g_map.rooms = LotRoomsNow();
  AnnounceWholeTile(FloorWords(g_map.level));
}

void MapEnter() {
  if (!g_map.active) return;
  const std::vector<ObjectInfo> things = ThingsOnMapTile();
  if (things.empty()) {
    Say(ModText(kMsgNothingUseHere));
    return;
  }
  // The first thing in speaking order is acted on, so a person is used before any object.
  SetCurrentLotObject(things.front().id);
  if (IsMoveToolActive())
    PickUpForMove();
  else
    OpenCurrentObjectMenu();
}

void MapWalkHere() {
  if (!g_map.active) return;
  // On an upper floor the tile needs a floor; the Sim is sent to the tile's centre, 8 units in
  // from its corner on each axis.
  if (g_map.level != 1 && !HasFloorAt(g_map.level, g_map.x, g_map.y)) {
    Say(ModText(kMsgCannotWalk));
    return;
  }
  WalkToPosition(g_map.x * 16 + 8, g_map.y * 16 + 8);
}

void CycleMapFilter(int32_t direction) {
  if (!g_map.active) return;
  // The double modulo keeps the index in 0..4 for either direction; e.g. filter 0 with direction
  // -1 gives ((-1 % 5) + 5) % 5 = 4.
  g_map.filter = ((g_map.filter + direction) % kMapFilterCount + kMapFilterCount) % kMapFilterCount;
  // The tile has not changed, so its cues are not played again.
  SayWholeTile(ModText(MapFilterOf(g_map.filter).name));
}

void MapFollowFocus() {
  if (!g_map.active) return;
  ObjectInfo thing;
  if (!ReadObjectInfo(CurrentLotObject(), thing)) return;
  g_map.x = thing.x >> 4;
  g_map.y = thing.y >> 4;
  g_map.level = ClampLevel(thing.level);
  // The lot browser has said the thing; the next step must not announce its room.
  g_map.memory.last_room = RoomOfTile(g_map.level, g_map.x, g_map.y);
  // The floor memory is not touched, so the next step may still name the floor.
  g_map.memory.last_room_level = g_map.level;
  g_map.memory.last_summary = MapRoomSummary(g_map.level, g_map.x, g_map.y);
  CueTile(g_map.level, g_map.x, g_map.y, 0);
}

void SayMapTileAll() {
  if (!g_map.active) return;
  SayMapTile(true);
}

void SayMapTile(bool full) {
  const std::vector<ObjectInfo> things = ThingsOnMapTile();
  const std::string text = DescribeAmong(full, things);
  // The details begin with the spoken line, then each thing's detail lines in speaking order, then
  // the floor.
  std::vector<std::string> details{text};
  for (const ObjectInfo& thing : things) {
    const std::vector<std::string> lines = ObjectItemDetailLines(thing.id);
    details.insert(details.end(), lines.begin(), lines.end());
  }
  details.push_back(FloorWords(g_map.level));
  SetDetails(details);
  Say(text);
  CueTile(g_map.level, g_map.x, g_map.y, 0);
}

std::string DescribeMapTile(bool full) { return DescribeAmong(full, ThingsOnMapTile()); }

const ObjectInfo* FindObjectInfoFor(uint32_t object, const std::vector<ObjectInfo>& things) {
  if (object == 0) return nullptr;
  for (const ObjectInfo& thing : things) {
    if (thing.object == object) return &thing;
    // A record also answers for an object among its footprint parts, so each tile of a large thing
    // names the same record.
    const std::vector<uint32_t> parts = ObjectFootprint(thing.object);
    if (std::find(parts.begin(), parts.end(), object) != parts.end()) return &thing;
  }
  return nullptr;
}

std::vector<ObjectInfo> ThingsOnMapTile() {
  const std::vector<ObjectInfo> listed = ListLotObjects();
  std::vector<std::pair<int32_t, ObjectInfo>> ranked;
  for (const PlacedObject& placed : ListPlacedObjects()) {
    if (placed.level != g_map.level || placed.tile_x != g_map.x || placed.tile_y != g_map.y) continue;
    // Portals are left out because doors and windows are worded with the tile's edges.
    if (IsPortal(placed.object) || IsSystemObject(placed.object)) continue;
    const ObjectInfo* info = FindObjectInfoFor(placed.object, listed);
    if (info == nullptr) continue;
    // Several placed entries can resolve to one record, such as a thing and one of its parts; only
    // the first is kept.
    const bool known = std::any_of(ranked.begin(), ranked.end(),
                                   [&](const std::pair<int32_t, ObjectInfo>& r) { return r.second.object == info->object; });
    if (known) continue;
    // A non-zero ObjectDataWord2 ranks the thing as resting on another.
    ranked.emplace_back(MapThingRank(info->is_person, ObjectDataWord2(info->object) != 0), *info);
  }
  // The sort is stable, so things of one rank keep their order in the placed list.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const std::pair<int32_t, ObjectInfo>& a, const std::pair<int32_t, ObjectInfo>& b) {
                     return a.first < b.first;
                   });
  std::vector<ObjectInfo> things;
  things.reserve(ranked.size());
  for (const auto& [rank, info] : ranked) things.push_back(info);
  return things;
}

std::string MapThingLine(const ObjectInfo& thing) { return MapThingWords(MapThingOf(thing)); }

std::string MapTileLine(const TileInfo& tile) {
  // A named floor pattern at the cursor wins; otherwise the name of the tile's surface code is
  // used.
  std::string name = FloorPatternName(g_map.level, g_map.x, g_map.y);
  return name.empty() ? FloorName(tile.floor) : name;
}

std::string MapRoomSummary(int32_t level, int32_t x, int32_t y) {
  const int32_t room = RoomOfTile(level, x, y);
  std::string name = RoomNameById(g_map.rooms, room);
  RoomInfo info;
  // Room info that cannot be read leaves the name alone, possibly empty, and an empty summary
  // makes DescribeMapTile skip the room.
  if (!ReadRoomInfo(room, &info)) return name;
  // A named room gives its name and size, an unnamed outside area says outside, and an unnamed
  // room inside gives its counted tiles.
  if (!name.empty()) return FormatString(ModText(kMsgTiles3), name, info.size);
  if (info.outside) return ModText(kMsgOutside);
  return FormatString(ModText(kMsgEmptyRoomTiles), CountRoomTiles(room));
}
