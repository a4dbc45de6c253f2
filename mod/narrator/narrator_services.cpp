#include "mod/narrator/narrator_services.h"

std::string LastBalloonWords(uint32_t) { return {}; }
