// The navigation groups of a screen: keyed, boxed, ordered by a fixed rank, named,
// and the questions the navigator asks of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/screens/screen_model.h"

struct GroupNameRow {
  const char* game_class;
  int message_id;
};
constexpr int kGroupNameRowCount = 11;
extern const GroupNameRow GroupNameTable[kGroupNameRowCount];

// Groups in rank order, each cleaned up and ordered (item_order), never empty.
std::vector<ScreenGroup> BuildGroups(std::vector<ScreenItem> items);
uint32_t GroupKeyOf(const ScreenItem& item);
// The union of the rectangles; all zero for no items.
void ItemsBoundingBox(const std::vector<ScreenItem>& items, int32_t& left, int32_t& top, int32_t& right,
                      int32_t& bottom);
int GroupSortRank(const ScreenGroup& group);
bool GroupRankLess(const ScreenGroup& a, const ScreenGroup& b);
std::string GroupName(const ScreenGroup& group);
size_t DefaultItemIndex(const ScreenGroup& group);
bool GroupWantsFocus(const ScreenGroup& group);
bool IsActionQueueGroup(const ScreenGroup& group);
bool IsFamilyListGroup(const ScreenGroup& group);
bool IsSettingsGroup(const ScreenGroup& group);
bool GroupHasKind(const ScreenGroup& group, ScreenItemKind kind);

// The screen's lot groups (live view) and help group (titled screens) around the
// sorted groups.
void AddScreenGroups(uint32_t screen, std::vector<ScreenGroup>& groups);
