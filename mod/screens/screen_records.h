// Records of the screen families that the seam table hands to the folders below
// them: the window readers, the screen model and the navigation.
#pragma once

#include <cstdint>
#include <string>

// One filter tab of a travel screen and the lot kinds it stands for.
struct LotTabPair {
  uint32_t tab = 0;
  uint32_t mask = 0;
};

// One entry of a Sim's action queue.
struct ActionQueueEntry {
  std::string name;       // never empty
  uint8_t active = 0;     // 1: the game's active flag is set
  uint8_t by_player = 0;  // 1: priority 50 or more
  int32_t priority = 0;   // 0 without an interaction
  std::string target;     // the other Sim's name, empty otherwise
};

// The five personality values 0 to 10 in the game's order (neat, outgoing, active,
// playful, nice).
struct PersonalityTraits {
  int32_t values[5] = {};
};

// The current head, body or outfit of a Create-a-Sim screen or outfit dialog.
struct OutfitChoice {
  int32_t index = -1;  // -1: none
  int32_t count = 0;
  std::string name;    // after the last "=", empty without a current entry
};

// Which speed button of the live-mode panel is selected.
struct SpeedButtons {
  bool paused = false;
  int running = 0;  // 1 to 3, 0 when no speed button is selected
};
