// The game's pie menus, as far as reading them goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool IsPieMenu(uint32_t window);
// The entries' texts in the game's order; an empty text is kept so that indexes stay
// the game's. None for an implausible vector (65 entries or more, end before begin).
std::vector<std::string> PieMenuEntries(uint32_t pie_menu);

// The game's cTSPieMenu::SetSelection, moving the highlight (flag 0) or choosing
// (flag 1). True when the game call ran.
bool HighlightPieEntry(uint32_t pie_menu, int32_t index);
bool ChoosePieEntry(uint32_t pie_menu, int32_t index);
// cTSPieMenu::EndModal with -2 for the picker tool's own menu, else -1.
bool EndPieMenu(uint32_t pie_menu);
bool PieMenuOwnedByPicker(uint32_t pie_menu);
// A member call through a virtual slot that must hold the checked function at
// game_address; anything else is logged with the pointer found and not called.
bool CallPieMenuVirtual(uint32_t object, int slot, uint32_t game_address, int32_t value, uint8_t flag);
bool CallPieMenuVirtual(uint32_t object, int slot, uint32_t game_address, int32_t value);
// Escape on a pie menu on top: true when the key was used.
bool CancelPieMenu();
