// Services of the game model that the screens use.
#pragma once

#include <cstdint>
#include <string>

#include "mod/screens/screen_model.h"

// The object reader's (objects.h): a fingerprint of the lot's saleable objects
// (0 when there is none or no lot), and whether a help tip waits.
uint32_t LotObjectsFingerprint();
bool HelpTipPending();

// Until the lot browser lands: empty lot groups.
ScreenGroup BuildKindGroups();
ScreenGroup BuildRoomGroups();
std::string GroupTitle(uint32_t group_key);
