// Key dispatcher: gives a key that the key filter offers its meaning in the mode
// in front (lot search, text field, build cursor, placement, house map, screens).
#pragma once

#include <cstdint>

// True when the key is taken; character is then the one its binding produces, for
// the key filter to swallow (0 for none; always 0 for a key left to the game).
bool DispatchKey(uint32_t virtual_key, bool shift, bool ctrl, int32_t& character);
// Whether a typed character is the one noted for a key: itself, or for a letter its
// capital or its Control code.
bool CharacterMatches(int32_t noted, int32_t typed);
// A taking binding's action may call the game, and the game may run its own message
// loop inside that call (a pie menu opens modally): the key's character then comes
// before the action returns. True, once per action, when the character is that key's;
// the key then leaves no character to swallow after it.
bool SwallowActingCharacter(int32_t typed);
// The build cursor's and the house map's key maps.
bool BuildCursorKeys(uint32_t virtual_key, bool shift, bool ctrl);
bool HouseMapKeys(uint32_t virtual_key, bool shift, bool ctrl);
// Control+F1: the keys of what is in front, then the general line.
void SpeakContextHelp();
