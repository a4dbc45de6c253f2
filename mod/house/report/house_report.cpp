/*
 * Builds the spoken house report from one of two sources. For a focused neighbourhood lot button
 * it uses the saved plan (HousePlanLines, then PlanReportLines); otherwise it reads the live lot
 * into LiveHouseFacts and words it with LiveReportLines. Both sources give a HouseReportText whose
 * lines are the summary first, then the checks, then the likes. SpeakAndKeep puts every line in
 * the details list and speaks only the summary and the count of checks. HouseReportOnArrival runs
 * every tick and keeps its memory in g_arrival, which ResetHouseReport clears.
 */
#include "mod/house/report/house_report.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "mod/core/clock.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/object_menus.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/objects/household.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/object_names.h"
#include "mod/game/objects/objects.h"
#include "mod/house/house_services.h"
#include "mod/house/tools/move_tool.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/travel/travel_screens.h"
#include "mod/screens/windows/game_windows.h"

namespace {

// While neither the panel is up nor anything is held, the time in ms before the next panel counts
// as a new arrival; with last_seen 10000, done is cleared from now 12001 on, not at 12000.
constexpr uint64_t kAwayMs = 2000;
// Room impact at or above this value goes to the liked line, below 0 to the disliked line, and 0
// to 49 to neither.
constexpr int32_t kLikedImpact = 50;
constexpr const char* kLiveViewClass = "cDDDSimsView";

// Shared between the per-tick arrival check and ResetHouseReport; nothing else writes it.
ArrivalReportState g_arrival;

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool ContainsAny(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* word : words)
    if (Contains(text, word)) return true;
  return false;
}

// RoomTileLine strips exactly this text from room names and LiveReportLines appends it, so both
// must keep using the same format.
std::string FloorSuffix(int32_t level) { return ", " + FormatString(ModText(kMsgFloor), level); }

std::string NoWayInLine(const std::vector<std::string>& rooms) {
  return FormatString(ModText(kMsgNoWay), JoinWithCommas(rooms));
}

// Five scores in a fixed order, each worded as a name followed by its number, all on one line.
std::string RatingsLine(const HouseRatings& ratings) {
  const std::pair<int, int32_t> scores[] = {
      {kMsgSize, ratings.size},     {kMsgFurnishings, ratings.furnishings}, {kMsgYard, ratings.yard},
      {kMsgUpkeep, ratings.upkeep}, {kMsgLayout, ratings.layout},
  };
  std::vector<std::string> parts;
  for (const auto& [word, score] : scores) parts.push_back(FormatString(ModText(kMsgNameAndNumber), ModText(word), score));
  return FormatString(ModText(kMsgHouseRatingsOut10), JoinWithCommas(parts));
}

// The checks, the likes after them, and the closing line when nothing needs a look.
void AppendChecks(HouseReportText& report, std::vector<std::string> checks, std::vector<std::string> likes = {}) {
  // Only checks are counted, never likes; this count is what FinishHouseReport announces. With no
  // checks the closing line comes after any likes.
  report.check_count = static_cast<int32_t>(checks.size());
  for (std::string& line : checks) report.lines.push_back(std::move(line));
  for (std::string& line : likes) report.lines.push_back(std::move(line));
  if (report.check_count == 0) report.lines.push_back(ModText(kMsgNothingMissingNothingBlocked));
}

// The details list gets every line, while the speech covers only the leading summary lines and the
// check count.
void SpeakAndKeep(const HouseReportText& report) {
  SetDetails(report.lines);
  FinishHouseReport(report);
}

void SayNotOnLot() { Speak(ModText(kMsgNotLot), false); }

}  // namespace

std::string RoomTileLine(const HouseShape& shape, int32_t room_id, int32_t tiles, int32_t level) {
  std::string name = RoomNameById(shape.named_rooms, room_id);
  const std::string suffix = FloorSuffix(level);
  // The strict < keeps a name that is nothing but the suffix from being cut to empty; only a name
  // that ends with this floor's suffix loses it.
  if (suffix.size() < name.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.resize(name.size() - suffix.size());
  // A room absent from named_rooms (for the plan, any room without objects) reads as an empty
  // room.
  if (name.empty()) return FormatString(ModText(kMsgEmptyRoomTiles), tiles);
  return FormatString(ModText(kMsgTiles7), name, tiles);
}

// The first line's wording is chosen by counts: 2 floors with 2 and 1 rooms gives floors 3 rooms;
// 1 floor with 2 rooms gives the one-floor wording; a single room gives the one-room wording. Then
// comes one line per floor, in ascending level.
std::vector<std::string> HouseSummary(const HouseShape& shape) {
  int32_t rooms = 0;
  int32_t indoor = 0;
  for (const auto& [level, floor] : shape.room_tiles) {
    rooms += static_cast<int32_t>(floor.size());
    for (const auto& [room, tiles] : floor) indoor += tiles;
  }
  const int32_t floors = static_cast<int32_t>(shape.room_tiles.size());
  // With no indoor room there is only this line, and no per-floor lines follow.
  if (rooms == 0) return {FormatString(ModText(kMsgNoHouseYetLot), shape.outdoor_tiles)};
  std::vector<std::string> lines;
  if (floors >= 2)
    lines.push_back(FormatString(ModText(kMsgHouseFloorsRoomsTiles), floors, rooms, indoor, shape.outdoor_tiles));
  else if (rooms >= 2)
    lines.push_back(FormatString(ModText(kMsgHouseOneFloorRooms), rooms, indoor, shape.outdoor_tiles));
  else
    lines.push_back(FormatString(ModText(kMsgHouseOneRoomTiles), indoor, shape.outdoor_tiles));
  for (const auto& [level, floor] : shape.room_tiles) {
    std::vector<std::string> rooms_of_floor;
    for (const auto& [room, tiles] : floor) rooms_of_floor.push_back(RoomTileLine(shape, room, tiles, level));
    lines.push_back(FormatString(ModText(kMsgFloor3), level, JoinWithCommas(rooms_of_floor)));
  }
  return lines;
}

// Matching is by case-sensitive substrings of definition names. "Hot Tub" and any name holding
// "Barbecue" are excluded, and beds are names starting with "Bed" that do not hold "Bedside".
// Example: "Bed - Double" plus "Bed - Single" gives 3 bed spaces.
EssentialsFound ScanEssentials(const std::vector<std::string>& names) {
  EssentialsFound found;
  for (const std::string& name : names) {
    if (Contains(name, "Toilet")) found.has_toilet = true;
    if (ContainsAny(name, {"Shower", "Bathtub"}) || (Contains(name, "Tub") && !Contains(name, "Hot Tub")))
      found.has_bath = true;
    if ((Contains(name, "Fridge") && !Contains(name, "Barbecue")) || Contains(name, "Pantry")) found.has_fridge = true;
    if (Contains(name, "Stove")) found.has_stove = true;
    if (ContainsAny(name, {"Phone - Table", "Phone - Wall", "Payphone", "Phone - Pay"})) found.has_phone = true;
    if (ContainsAny(name, {"Alarm - Smoke", "Smoke Alarm", "Smoke Detector"})) found.has_smoke_alarm = true;
    if (StartsWith(name, "Bed") && !Contains(name, "Bedside")) found.bed_spaces += Contains(name, "Double") ? 2 : 1;
  }
  return found;
}

// Missing items are listed in the fixed order of the table below on one line. The bed line appears
// only for a positive count, so a family of -1 (unreadable) or 0 never gets it.
std::vector<std::string> MissingEssentials(const std::vector<std::string>& names, int32_t sims) {
  const EssentialsFound found = ScanEssentials(names);
  const std::pair<bool, int> essentials[] = {
      {found.has_toilet, kMsgToilet}, {found.has_bath, kMsgShowerBath}, {found.has_fridge, kMsgFridge},
      {found.has_stove, kMsgStove},   {found.has_phone, kMsgPhone},     {found.has_smoke_alarm, kMsgSmokeAlarm},
  };
  std::vector<std::string> missing;
  for (const auto& [has, word] : essentials)
    if (!has) missing.push_back(ModText(word));
  std::vector<std::string> lines;
  if (!missing.empty()) lines.push_back(FormatString(ModText(kMsgMissing), JoinWithCommas(missing)));
  if (sims > 0 && found.bed_spaces < sims) lines.push_back(FormatString(ModText(kMsgBedsSims), found.bed_spaces, sims));
  return lines;
}

void FinishHouseReport(const HouseReportText& report) {
  std::string text;
  // summary_count is clamped to 0..lines.size(), so a negative or oversized count cannot read past
  // the lines.
  const size_t spoken = std::min(report.lines.size(), static_cast<size_t>(std::max(report.summary_count, 0)));
  for (size_t i = 0; i < spoken; ++i) {
    if (i > 0) text += ". ";
    text += report.lines[i];
  }
  std::string tail;
  if (report.check_count == 0)
    tail = ModText(kMsgNothingMissingNothingBlocked);
  else if (report.check_count == 1)
    tail = ModText(kMsgOneThingToCheck);
  else
    tail = FormatString(ModText(kMsgThingsCheckControlUp), report.check_count);
  Speak(text + ". " + tail, false);
}

// Outdoor areas contribute only their tile total. Only rooms holding objects are handed to
// NameLotRooms, so an unfurnished room stays nameless and reads as an empty room.
HouseReportText PlanReportLines(const LotPlan& plan, bool lot_in_use) {
  HouseShape shape;
  shape.outdoor_tiles = plan.outdoor_tiles;
  std::vector<LotRoom> furnished;
  for (const PlanRoom& room : plan.rooms) {
    if (!room.outside) shape.room_tiles[room.level][room.room_id] = room.size;
    if (!room.objects.empty()) furnished.push_back(room);
  }
  shape.named_rooms = NameLotRooms(furnished);

  HouseReportText report;
  report.lines = HouseSummary(shape);
  report.summary_count = static_cast<int32_t>(report.lines.size());
  std::vector<std::string> checks;
  // A lot in use is someone's visit, not the player's house to furnish.
  if (!shape.room_tiles.empty() && !lot_in_use) checks = MissingEssentials(plan.object_names, plan.family_size);
  // One no-way-in line per floor, listing that floor's closed indoor rooms in the plan's
  // ascending-id order.
  for (const auto& [level, floor] : shape.room_tiles) {
    std::vector<std::string> closed;
    for (const PlanRoom& room : plan.rooms)
      if (room.level == level && !room.outside && !room.has_way_in)
        closed.push_back(RoomTileLine(shape, room.room_id, room.size, level));
    if (!closed.empty()) checks.push_back(NoWayInLine(closed));
  }
  AppendChecks(report, std::move(checks));
  return report;
}

// Each line is logged verbosely before out is replaced; on failure out keeps what it had.
bool HousePlanLines(int32_t house_number, HouseReportText& out) {
  LotPlan plan;
  if (!BuildHousePlan(house_number, plan)) return false;
  HouseReportText report = PlanReportLines(plan, IsLotInUse(house_number));
  for (const std::string& line : report.lines) LogVerbose("house plan: House%02d: %s", house_number, line.c_str());
  out = std::move(report);
  return true;
}

std::vector<std::string> HousePlanText(int32_t house_number) {
  HouseReportText report;
  if (!HousePlanLines(house_number, report)) return {};
  return std::move(report.lines);
}

// Fills a local copy and moves it into facts only at the end. It scans every tile of floors 1 and
// 2; tiles with no room, and upper-floor tiles with no floor, are skipped.
bool ReadLiveHouseFacts(LiveHouseFacts& facts) {
  if (FindObjectModule() == 0) return false;
  LiveHouseFacts read;
  const std::vector<ObjectInfo> things = ListLotObjects();
  read.shape.named_rooms = BuildLotRooms(things);

  // Each room's record is read once: whether it is outdoors here, its scores below.
  std::map<int32_t, std::optional<RoomInfo>> records;
  const int32_t n = LotSize();
  for (int32_t level = 1; level <= 2; ++level) {
    for (int32_t y = 0; y < n; ++y) {
      for (int32_t x = 0; x < n; ++x) {
        const int32_t room = RoomOfTile(level, x, y);
        if (room == -1 || (level > 1 && !HasFloorAt(level, x, y))) continue;
        auto record = records.find(room);
        if (record == records.end()) {
          RoomInfo info;
          // A failed read is cached as nullopt, so that room is not read again and its tiles are
          // counted nowhere.
          record = records.emplace(room, ReadRoomInfo(room, &info) ? std::optional<RoomInfo>(info) : std::nullopt).first;
        }
        if (!record->second) continue;
        if (!record->second->outside)
          ++read.shape.room_tiles[level][room];
        else if (level == 1)
          ++read.shape.outdoor_tiles;
      }
    }
  }
  // Indexing records is safe here: room_tiles only holds rooms whose cached record was read.
  for (const auto& [level, floor] : read.shape.room_tiles)
    for (const auto& [room, tiles] : floor) read.room_infos[room] = *records[room];

  read.has_ratings = ReadHouseRatings(read.ratings);
  for (const ObjectInfo& thing : things)
    if (!thing.is_person) read.object_names.push_back(ObjectDefinitionName(thing));
  // Members of the two kinds that need no bed are not asked one.
  const HouseholdIds members = FamilyMemberIds();
  read.sims = members.count;
  // Only members standing on the lot as persons are subtracted; a member who is away still counts
  // as needing a bed.
  for (uint32_t person : ListLotPersons()) {
    const int32_t kind = PersonKind(person);
    if ((kind == 2 || kind == 3) && HouseholdHas(members, NeighborIdOfPerson(person))) --read.sims;
  }
  // Reach is computed only for floors that have a room; reach[0] is floor 1 and reach[1] is floor
  // 2.
  for (int32_t level = 1; level <= 2; ++level)
    if (read.shape.room_tiles.count(level) != 0) read.reach[level - 1] = ComputeReach(level);
  facts = std::move(read);
  return true;
}

// Line order: summary, ratings (not spoken, being after summary_count), essentials, then per floor
// the rooms with no way in and the things Sims cannot reach, then dark rooms, disliked rooms, and
// finally the liked line.
HouseReportText LiveReportLines(const LiveHouseFacts& facts) {
  const HouseShape& shape = facts.shape;
  HouseReportText report;
  report.lines = HouseSummary(shape);
  report.summary_count = static_cast<int32_t>(report.lines.size());
  if (facts.has_ratings) report.lines.push_back(RatingsLine(facts.ratings));

  std::vector<std::string> checks = MissingEssentials(facts.object_names, facts.sims);
  for (const auto& [level, floor] : shape.room_tiles) {
    if (level != 1 && level != 2) continue;
    const ReachReport& reach = facts.reach[level - 1];
    std::vector<std::string> closed;
    // Unreached rooms not in this floor's shape (outdoor, or with an unread record) are skipped.
    for (int32_t room : reach.unreached_rooms) {
      const auto found = floor.find(room);
      if (found != floor.end()) closed.push_back(RoomTileLine(shape, room, found->second, level));
    }
    if (!closed.empty()) checks.push_back(NoWayInLine(closed));
    if (!reach.unreachable_names.empty())
      checks.push_back(FormatString(ModText(kMsgSimsCannotReach), JoinWithCommas(reach.unreachable_names)));
  }

  std::vector<std::string> dark, disliked, liked;
  const bool several_floors = shape.room_tiles.size() > 1;
  for (const auto& [level, floor] : shape.room_tiles) {
    for (const auto& [room, tiles] : floor) {
      const auto found = facts.room_infos.find(room);
      if (found == facts.room_infos.end()) continue;
      const RoomInfo& info = found->second;
      LogVerbose("house: room %d (%d tiles): window light %d, object light %d, lamps %d, dirt %d, impact %d, good %d",
                 room, tiles, info.window_light, info.object_light, info.lamps, info.dirt, info.impact, info.good);
      std::string text = RoomTileLine(shape, room, tiles, level);
      // RoomTileLine stripped the floor from the name; with several floors it is put back so each
      // line carries its floor.
      if (several_floors) text += FloorSuffix(level);
      // A room is dark only when window light, object light and lamps are all zero or below.
      if (info.window_light <= 0 && info.object_light <= 0 && info.lamps <= 0) dark.push_back(text);
      if (info.impact < 0)
        disliked.push_back(text);
      else if (info.impact >= kLikedImpact)
        liked.push_back(text);
    }
  }
  if (!dark.empty()) checks.push_back(FormatString(ModText(kMsgDarkNoWindowLamp), JoinWithCommas(dark)));
  if (!disliked.empty()) checks.push_back(FormatString(ModText(kMsgSimsDislikeBeing), JoinWithCommas(disliked)));
  std::vector<std::string> likes;
  if (!liked.empty()) likes.push_back(FormatString(ModText(kMsgSimsLikeBeing), JoinWithCommas(liked)));
  AppendChecks(report, std::move(checks), std::move(likes));
  return report;
}

// A focused lot button always takes the saved-plan path, even when a live lot is loaded.
void HouseReport() {
  const int32_t lot_button = FocusedLotButtonNumber();
  if (lot_button >= 0) {
    HouseReportText report;
    if (HousePlanLines(lot_button, report))
      SpeakAndKeep(report);
    else
      SayNotOnLot();
    return;
  }
  LiveHouseFacts facts;
  if (!ReadLiveHouseFacts(facts)) {
    SayNotOnLot();
    return;
  }
  SpeakAndKeep(LiveReportLines(facts));
}

// Any change of module, including to 0, starts a new arrival. While the panel is up only the first
// tick returns true. Example: the panel is up at 1000 and then closed; at 3000, 3000-1000 is not
// above 2000, but at 3001 done clears and the next panel reports again.
bool ArrivalReportDue(ArrivalReportState& state, uint32_t module, bool panel_up, bool holding, uint64_t now) {
  if (module != state.last_module) {
    state.last_module = module;
    state.done = false;  // a new lot is a new arrival
  }
  if (module != 0 && panel_up) {
    const bool due = !state.done;
    state.done = true;
    state.last_seen = now;
    return due;
  }
  // Carrying a bought thing around outside the panel is still the same visit.
  if (holding)
    state.last_seen = now;
  else if (now - state.last_seen > kAwayMs)
    state.done = false;
  return false;
}

void HouseReportOnArrival() {
  const uint32_t module = FindObjectModule();
  const uint64_t now = NowMs();
  bool panel_up = false;
  if (module != 0) {
    const uint32_t screen = TopWindow();
    // The panel counts as up only when the top window is the live lot view and its build panel is
    // shown.
    panel_up = IsA(screen, kLiveViewClass) && IsBuildPanelShown(screen);
  }
  const bool holding = !panel_up && IsHoldingSomething();
  if (ArrivalReportDue(g_arrival, module, panel_up, holding, now)) HouseReport();
}

// last_module 0 makes the next non-zero module a change; last_seen is left as it was.
void ResetHouseReport() {
  g_arrival.done = false;
  g_arrival.last_module = 0;
}
