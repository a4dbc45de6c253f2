/*
 * Gives an empty name for any neighbour id it is asked.
 */
#include "mod/screens/sim_data.h"

std::string NeighborNameCached(int32_t) { return {}; }
