// Services of the game model that the screens use.
#pragma once

#include <cstdint>
#include <string>

#include "mod/game/objects.h"
#include "mod/screens/screen_model.h"

ScreenGroup BuildKindGroups();
ScreenGroup BuildRoomGroups();
std::string GroupTitle(uint32_t group_key);
