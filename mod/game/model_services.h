// Services of the game model that the screens use.
#pragma once

#include <cstdint>

// A fingerprint of the lot's saleable objects; 0 when there is none or no lot.
// The object reader defines it (objects.h).
uint32_t LotObjectsFingerprint();
