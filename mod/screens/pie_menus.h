// The game's pie menus, as far as reading them goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool IsPieMenu(uint32_t window);
// The entries' texts in the game's order; an empty text is kept so that indexes stay
// the game's. None for an implausible vector (65 entries or more, end before begin).
std::vector<std::string> PieMenuEntries(uint32_t pie_menu);

// The game's cTSPieMenu::SetSelection, moving the highlight (0) or choosing (1).
// Not built yet: nothing is called, and the answer is false.
bool HighlightPieEntry(uint32_t pie_menu, int32_t index);
bool ChoosePieEntry(uint32_t pie_menu, int32_t index);
