/*
 * Interim bodies: any list item gets no details, and the cache clear does nothing.
 */
#include "mod/screens/item_details.h"

std::vector<std::string> DescribeListItem(const ScreenItem&, const ScreenGroup&, int32_t) { return {}; }

void ClearHousePlanCache() {}
