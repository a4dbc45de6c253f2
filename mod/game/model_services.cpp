#include "mod/game/model_services.h"

uint32_t LotObjectsFingerprint() { return 0; }
