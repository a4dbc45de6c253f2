// The game's pie menus, as far as reading them goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool IsPieMenu(uint32_t window);
// The entries' texts in the game's order; an empty text is kept so that indexes stay
// the game's. None for an implausible vector (65 entries or more, end before begin).
std::vector<std::string> PieMenuEntries(uint32_t pie_menu);

// The pie menu bookkeeping of the navigator. Not built yet: no pie menu is seen
// opening and an armed answer is dropped.
bool PieMenuOpenedSince(uint64_t since_ms);
void AnswerNextPieMenu(int32_t entry);
