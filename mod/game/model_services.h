// Services of the game model that the screens use.
#pragma once

#include <cstdint>
#include <string>

#include "mod/screens/screen_model.h"

// A fingerprint of the lot's saleable objects; 0 when there is none or no lot.
// Until the object reader lands this has no lot to read and answers 0.
uint32_t LotObjectsFingerprint();

// Until the object reader and the lot browser land: no help tip, empty lot groups.
bool HelpTipPending();
ScreenGroup BuildKindGroups();
ScreenGroup BuildRoomGroups();
std::string GroupTitle(uint32_t group_key);
