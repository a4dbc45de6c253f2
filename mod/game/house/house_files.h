// The neighbourhood's saved files, read directly: the folder they live in, the
// families of Neighborhood.iff and a house file's floor grids and objects as a
// HousePlan.
//
// Parsing is a plain function of the file's bytes (house_file_parse.cpp, which the
// fuzz target links alone); reading the files, the folder and the game's object
// type table are in house_files.cpp, the Saved Games folder in house_files_win.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mod/game/files/iff_files.h"

// One floor's three grids as decoded: A the wall grid (8 bytes a cell), B the floor
// grid, C the flags grid (1 byte a cell each); all empty for a missing floor.
struct HouseFloor {
  std::vector<uint8_t> grid_a;
  std::vector<uint8_t> grid_b;
  std::vector<uint8_t> grid_c;
  int32_t width = 0;  // cells a side of this floor's grids
};

struct HouseObject {
  int32_t object_id = 0;
  uint32_t guid = 0;        // the type's key
  int32_t kind = 0;         // the type list's kind word; 8 is a door or window
  uint32_t definition = 0;  // the game's ObjectDefinition of the type, 0 when unknown
  int32_t tile_x = -1;
  int32_t tile_y = -1;
  int32_t level = 0;
  int32_t extra = 0;
};

struct HousePlan {
  int32_t grid_size = 0;  // the larger floor width (the floors' width when they agree)
  int32_t lot_size = 0;
  HouseFloor floors[2];
  std::vector<HouseObject> objects;
};

// Type id -> what the type list says of it.
struct HouseObjectType {
  uint32_t guid = 0;
  uint16_t kind = 0;
};
using HouseObjectTypes = std::map<uint16_t, HouseObjectType>;

// One entry of the object list with what its block gave.
struct ListedHouseObject {
  int32_t id = 0;
  int32_t type = 0;
  int32_t tile_x = -1;
  int32_t tile_y = -1;
  int32_t level = 0;
  int32_t extra = 0;
};

constexpr int kShortFieldWidths[4] = {5, 8, 13, 16};
constexpr int kLongFieldWidths[4] = {6, 11, 21, 32};
constexpr size_t kMaxListedHouseObjects = 20000;
constexpr uint32_t kMaxSkippedBlockValues = 1000;
constexpr uint32_t kMaxGameTypeNodes = 100000;

// The object list's bit stream over body[begin, end): bits most significant first;
// a stream that has run out reads 0.
struct FieldStream {
  const uint8_t* bytes = nullptr;
  size_t end = 0;  // bytes
  size_t bit = 0;  // absolute bit position, from byte 0 of bytes
};
FieldStream MakeFieldStream(const uint8_t* bytes, size_t begin, size_t end);
int32_t ReadFieldValue(FieldStream& stream, const int (&widths)[4]);
bool FieldStreamAtEnd(const FieldStream& stream);

// Little-endian reads inside a chunk body; 0 for a read past its end.
uint32_t BodyInt32(const std::vector<uint8_t>& body, size_t offset);
uint16_t BodyInt16(const std::vector<uint8_t>& body, size_t offset);

// An "Arry" grid: false for a damaged body, else its width and width² × cell bytes.
bool DecodeArry(const std::vector<uint8_t>& body, int32_t* width, std::vector<uint8_t>* bytes);
HouseObjectTypes ReadObjectTypes(const std::vector<uint8_t>& body);
std::vector<ListedHouseObject> ReadObjectList(const std::vector<uint8_t>& body);

// The game's ObjectDefinition of a type key, 0 when unknown.
using GuidResolver = uint32_t (*)(uint32_t guid);
// The plan of a split house file; false on the failures ReadHouseFile names (the
// damaged-floor line logged here).
bool HousePlanFromChunks(const IffChunkMap& chunks, int32_t house_number, GuidResolver resolve, HousePlan* plan);
// The same from the file's bytes; false also when they are no IFF file.
bool ParseHouseFile(const uint8_t* bytes, size_t length, int32_t house_number, GuidResolver resolve,
                     HousePlan* plan);
// Members of the family living in the house, from the neighbourhood file's chunks;
// `not_counted` says whether a member's type key is left out.
int32_t CountFamilyMembersIn(const IffChunkMap& chunks, int32_t house_number, bool (*not_counted)(uint32_t guid));

// The byte of a floor's grid at (x, y): A's first byte of the cell, B's or C's
// byte; 0 for another level, a position outside the floor or beyond the grid.
uint8_t HousePlanWalls(const HousePlan& plan, int32_t level, int32_t x, int32_t y);
uint8_t HousePlanGridB(const HousePlan& plan, int32_t level, int32_t x, int32_t y);
uint8_t HousePlanGridC(const HousePlan& plan, int32_t level, int32_t x, int32_t y);
// Null when the plan has no object of that id.
const HouseObject* FindHouseObject(const HousePlan& plan, int32_t object_id);
void FreeHousePlan(HousePlan& plan);

// The neighbourhood folder, ending in "\".
std::filesystem::path NeighborhoodFolder();
// 0 for house 0 or below or no family there; -1 when the file cannot be read.
int32_t CountFamilyMembers(int32_t house_number);
bool ReadHouseFile(int32_t house_number, HousePlan& plan);
uint32_t ObjectTypeByGuid(uint32_t guid);
// Empties the GUID cache (a new load; tests).
void ClearObjectTypeCache();

// Platform side: the user's Saved Games folder without a trailing separator, empty
// when unknown; the registry's ANSI bytes as a wide path; whether a file exists.
std::wstring SavedGamesFolder();
std::wstring AnsiPathToWide(const std::string& text);
bool HouseFileExists(const std::filesystem::path& path);
