// Key filter: decides which key messages the mod takes from the game.
#pragma once

#include <cstdint>

void ClearModifiers();
bool KeyDownFilter(uint32_t virtual_key, int32_t long_param);
bool KeyUpFilter(uint32_t virtual_key, int32_t long_param);
bool CharFilter(uint32_t character);
bool SysKeyDownFilter(uint32_t virtual_key, int32_t long_param);
bool SysCharFilter(uint32_t character);
