// No registry natively: detection then searches the default root only.
#include "installer/src/core/detect/steam_roots.h"

std::vector<std::string> ReadSteamRegistryRoots() { return {}; }
