// Key dispatcher: gives a key that the key filter offers its meaning in the mode
// in front (lot search, text field, build cursor, placement, house map, screens).
#pragma once

#include <cstdint>

// True when the key is taken; character is then the one its binding produces, for
// the key filter to swallow (0 for none; always 0 for a key left to the game).
bool DispatchKey(uint32_t virtual_key, bool shift, bool ctrl, int32_t& character);
// The build cursor's and the house map's key maps.
bool BuildCursorKeys(uint32_t virtual_key, bool shift, bool ctrl);
bool HouseMapKeys(uint32_t virtual_key, bool shift, bool ctrl);
// Control+F1: the keys of what is in front, then the general line.
void SpeakContextHelp();
