// The five ratings of the current house, computed through the game's own
// house-statistics functions, and the rows of the game's house panel.
#pragma once

#include <cstdint>
#include <vector>

struct HouseRatings {
  int32_t size = 0;  // each 0 to 10
  int32_t furnishings = 0;
  int32_t yard = 0;
  int32_t upkeep = 0;
  int32_t layout = 0;
};

// The score functions in rating order (game addresses).
extern const uint32_t HouseScoreFunctions[5];
constexpr int kHousePanelChildren = 9;

// The panel's nine child windows (an unreadable one is 0); empty for another
// class or a null array.
std::vector<uint32_t> HousePanelChildren(uint32_t window);
// False when a function's row did not match, without a game root or loaded lot
// (nothing called then), or when a call faulted (the ratings before it written).
bool ReadHouseRatings(HouseRatings& ratings);
bool ReadHouseRatings(int32_t& size, int32_t& furnishings, int32_t& yard, int32_t& upkeep, int32_t& layout);
