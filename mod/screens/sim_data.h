// Readers of a Sim's data by neighbour id. Not built yet: no name is known.
#pragma once

#include <cstdint>
#include <string>

std::string NeighborNameCached(int32_t neighbor_id);

// One entry of a Sim's action queue.
struct ActionQueueEntry {
  std::string name;
  std::string text;  // as the queue shows it
};

// The five personality values in the game's order (neat, outgoing, active, playful, nice).
struct PersonalityTraits {
  int32_t values[5] = {};
};
