// Writes the seed corpus of the house_file fuzz target: make_house_seeds <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "gamefiles/house_writer.h"

using namespace gamefiles;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_house_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  HouseSpec house = SampleHouse();
  HouseSpec damaged = SampleHouse();
  // Word 11 of object 2 becomes 9 rather than its id.
  damaged.objects[1].block_id_word = 9;
  // Skipped 1001 gives 1009 filler values, within the cap of 2000.
  damaged.objects.push_back({4, 10, 8, 8, 1, 1001, {}});
  std::vector<Chunk> narrow = HouseChunks(SampleHouse());
  // chunks[0] is the first floor's walls, recoded at 4 bytes a cell, all zero.
  narrow[0].body = ArryGrid(8, 4, {});
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
      {"House01.iff", HouseFile(house)},
      {"Neighborhood.iff", IffFile({{"FAMI", 1, FamiBody(1, {0x1000, 0x2000, 0x3000})},
                                    {"FAMI", 2, FamiBody(2, {0x1000}, 40)},
                                    {"NBRS", 1, std::vector<uint8_t>(48, 3)}})},
      {"damaged_blocks.iff", HouseFile(damaged)},
      {"narrow_walls.iff", IffFile(narrow)},
      {"arry_body", ArryBody(4, 4, 2, {{true, 5, 1, {}}, {false, 0, 0, {1, 2, 3}}, {true, 0x7FFF, 9, {}}})},
      {"objm_body", ObjmBody(house.objects)},
  };
  // The first write that fails stops the run with exit code 1.
  for (const auto& [name, bytes] : seeds) {
    if (!WriteFile(folder / name, bytes)) {
      std::fprintf(stderr, "cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
