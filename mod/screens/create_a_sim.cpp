/*
 * Every Create-a-Sim reader answers its neutral value: an empty list or name, 0, or false.
 */
#include "mod/screens/create_a_sim.h"

std::vector<uint32_t> DesignCharacterButtons(uint32_t) { return {}; }

uint32_t DesignPersonalityWindow(uint32_t) { return 0; }

uint32_t OutfitPreviewWindow(uint32_t) { return 0; }

bool IsPersonalityWidget(uint32_t) { return false; }

std::string PersonalityWidgetName(uint32_t) { return {}; }
