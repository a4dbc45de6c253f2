// One catalogue product as the mod keeps it. A plain record that the screens read
// (labels, the room filter) without reaching into the house services.
#pragma once

#include <cstdint>
#include <string>

constexpr int kCatalogMotiveRatings = 7;

struct CatalogProduct {
  uint32_t product = 0;  // the game's Product
  std::string name;      // UTF-8, cleaned for speech
  std::string description;
  int32_t price = 0;
  uint32_t definition = 0;
  int16_t room_flags = 0;  // 0x01 kitchen ... 0x80 study
  int32_t motive_ratings[kCatalogMotiveRatings] = {};  // hunger, comfort, hygiene, bladder, energy, fun, room
  int16_t skills = 0;
};
