// What the flood of one floor leaves unreached: read by the game model's captions,
// filled by the house tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ReachReport {
  std::vector<std::string> unreachable_names;  // each once
  std::vector<int32_t> unreachable_ids;        // in the lot's object order
  std::vector<int32_t> unreached_rooms;        // ascending
};
