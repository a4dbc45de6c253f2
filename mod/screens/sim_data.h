// Readers of a Sim's data by neighbour id. Not built yet: no name is known.
#pragma once

#include <cstdint>
#include <string>

std::string NeighborNameCached(int32_t neighbor_id);
