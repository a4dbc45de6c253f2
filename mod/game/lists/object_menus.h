// Acting on the lot browser's current thing through the game's live-mode picker:
// its interaction menu, or what it offers and why not when the game opens none;
// sending the selected Sim to it or to a point. Speaks its own lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/objects/objects.h"

// The screen point of the synthetic clicks.
constexpr int32_t kPickerScreenX = 512;
constexpr int32_t kPickerScreenY = 384;

bool RequireLot();
void OpenCurrentObjectMenu();
std::string ListObjectInteractions(const ObjectInfo& thing);
std::string JoinWithCommas(const std::vector<std::string>& parts);
void WalkToCurrentObject();
void WalkToPosition(int32_t x, int32_t y);
