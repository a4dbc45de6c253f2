// What the screens, the game model and the key dispatcher ask of the house and
// building tools.
#pragma once

#include <cstdint>

// The game's current tool and what an object sells for (the game model's fingerprint
// counts only things with a sale value).
bool IsMoveToolActive();
int32_t ObjectSaleValue(uint32_t object);
