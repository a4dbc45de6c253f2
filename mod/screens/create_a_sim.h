// The Create-a-Sim windows: the appearance controls, the personality panel and its
// pickers, the outfit preview. Not built yet: every reader answers its neutral value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The twelve appearance controls in their fixed order; a slot the screen lacks is 0.
std::vector<uint32_t> DesignCharacterButtons(uint32_t screen);
uint32_t DesignPersonalityWindow(uint32_t screen);
uint32_t OutfitPreviewWindow(uint32_t dialog);
bool IsPersonalityWidget(uint32_t window);
std::string PersonalityWidgetName(uint32_t window);
