// Readers of a Sim's data by neighbour id. Not built yet: no name is known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string NeighborNameCached(int32_t neighbor_id);
// The Sim's action queue as spoken lines, the current action first. Not built yet:
// no queue is read.
std::vector<std::string> ActionQueueLines(int32_t neighbor_id);
