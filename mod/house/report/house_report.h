// The house report: a spoken summary of a house (floors, rooms and their tiles,
// indoors and outdoors) ending with the number of things to check, and the details
// list with the ratings, the things to check and the rooms the Sims like.
//
// Two sources fill the same records: the live lot (the game's rooms, room scores,
// ratings and reach) and, for a neighbourhood lot button, the house plan of its
// last save. Wording and line order are plain functions of those records.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mod/game/house/house_ratings.h"
#include "mod/game/lists/lot_rooms.h"
#include "mod/game/lot/rooms.h"
#include "mod/game/reach_report.h"
#include "mod/house/report/house_plan.h"

struct HouseShape {
  // level -> room id -> tiles; a floor is there only with a room.
  std::map<int32_t, std::map<int32_t, int32_t>> room_tiles;
  int32_t outdoor_tiles = 0;  // of floor 1
  std::vector<NamedRoom> named_rooms;
};

struct HouseReportText {
  std::vector<std::string> lines;
  int32_t summary_count = 0;  // leading lines that are spoken
  int32_t check_count = 0;
};

struct EssentialsFound {
  bool has_toilet = false;
  bool has_bath = false;
  bool has_fridge = false;
  bool has_stove = false;
  bool has_phone = false;
  bool has_smoke_alarm = false;
  int32_t bed_spaces = 0;
};

// When the report on arrival runs again: once per visit of the build panel.
struct ArrivalReportState {
  bool done = false;
  uint32_t last_module = 0;  // the game's ObjectModule at the previous tick
  uint64_t last_seen = 0;    // ms: the panel was last up, or something held
};

// What the live report reads of the lot before it words anything.
struct LiveHouseFacts {
  HouseShape shape;
  bool has_ratings = false;
  HouseRatings ratings;
  std::vector<std::string> object_names;  // definition names of the lot's things
  int32_t sims = 0;                       // household members needing a bed
  ReachReport reach[2];                   // floors 1 and 2
  std::map<int32_t, RoomInfo> room_infos;  // the rooms of the shape whose record was read
};

// The entry points (HouseReport for Control+Shift+L, HouseReportOnArrival per tick,
// ResetHouseReport, HousePlanText for a lot button's details) are declared with the
// other house services in mod/house/house_services.h.

// False (out untouched) when the house cannot be planned.
bool HousePlanLines(int32_t house_number, HouseReportText& out);
HouseReportText PlanReportLines(const LotPlan& plan, bool lot_in_use);
// False without a lot.
bool ReadLiveHouseFacts(LiveHouseFacts& facts);
HouseReportText LiveReportLines(const LiveHouseFacts& facts);

std::vector<std::string> HouseSummary(const HouseShape& shape);
EssentialsFound ScanEssentials(const std::vector<std::string>& names);
std::vector<std::string> MissingEssentials(const std::vector<std::string>& names, int32_t sims);
void FinishHouseReport(const HouseReportText& report);
// The room's name (without its floor) and tiles, or "empty room" for a nameless one.
std::string RoomTileLine(const HouseShape& shape, int32_t room_id, int32_t tiles, int32_t level);

// One tick of the arrival check; true when the report is due now.
bool ArrivalReportDue(ArrivalReportState& state, uint32_t module, bool panel_up, bool holding, uint64_t now);
