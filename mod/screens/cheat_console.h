// The game's cheat console. Not built yet: there is no console to find.
#pragma once

#include <cstdint>

uint32_t FindCheatConsole();
