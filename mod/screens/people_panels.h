// The people panels of the live view (family portraits, Sim panel buttons, mood,
// relationships, job, skills, house ratings, gifts) and the family picker's
// members. Not built yet: every reader answers its neutral value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WindowWalk;

// True when it handled the window (it may then have made items, preassigned
// windows and cleared descend); false for any other window.
bool ReadPeoplePanels(WindowWalk& walk, uint32_t window, bool& descend);
// The shown cPickFamilyItemMember windows of a family entry, in slot order.
std::vector<uint32_t> FamilyMembersOf(uint32_t family_entry);
int32_t MemberNeighborId(uint32_t member);
std::string GiftName(uint32_t window);
int32_t GiftCount(uint32_t window);
bool IsPeopleBarsLabel(uint32_t window);
uint32_t PeoplePanelBarsWindow(uint32_t window);
