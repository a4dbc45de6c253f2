// Services of the game model that the screens use: the lot's fingerprint and help
// tip, and the lot browser's groups.
#pragma once

#include "mod/game/lists/lot_browser.h"
#include "mod/game/objects/objects.h"
