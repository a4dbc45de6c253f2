#include "mod/screens/sim_data.h"

std::string NeighborNameCached(int32_t) { return {}; }

std::vector<std::string> ActionQueueLines(int32_t) { return {}; }
