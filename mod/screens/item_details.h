// The details list of a focused item. Interim: no details.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/screens/screen_model.h"

std::vector<std::string> DescribeListItem(const ScreenItem& item, const ScreenGroup& group, int32_t index);

// The house plan texts are read once per screen, like the lot cards.
void ClearHousePlanCache();
