#include "mod/core/key_filter.h"

// Nothing is taken yet: every key goes on to the game.
void ClearModifiers() {}
bool KeyDownFilter(uint32_t, int32_t) { return false; }
bool KeyUpFilter(uint32_t, int32_t) { return false; }
bool CharFilter(uint32_t) { return false; }
bool SysKeyDownFilter(uint32_t, int32_t) { return false; }
bool SysCharFilter(uint32_t) { return false; }
