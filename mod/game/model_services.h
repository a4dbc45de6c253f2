// Services of the game model that the screens use.
#pragma once

#include <cstdint>

// A fingerprint of the lot's saleable objects; 0 when there is none or no lot.
// Until the object reader lands this has no lot to read and answers 0.
uint32_t LotObjectsFingerprint();
