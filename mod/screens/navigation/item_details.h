// The details list of a focused item (the review keys read it line by line), the
// game's descriptive texts behind it, the line after a press that changes a
// choice, and a lot's short name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/screens/screen_model.h"

std::vector<std::string> DescribeListItem(const ScreenItem& item, const ScreenGroup& group, int32_t index);
// The lines from the game's string lists for the item's kind.
std::vector<std::string> ItemDetails(const ScreenItem& item);
// What to say after a press of the button on the screen; empty for nothing.
std::string DescribeTabButton(uint32_t screen, uint32_t button);
// Which lots of the travel screen's current filter are marked on the map.
std::string MapLine(uint32_t travel_screen);
// A lot card's first line, or the part of its second line up to the first stop.
std::string LotShortName(const ScreenItem& item);
// Emptied on every screen change with the describer's caches.
void ClearHousePlanCache();
