/*
 * Answers every people-panel query with a neutral value: no window handled, no members, an empty
 * gift name, zero count and -1 neighbour id.
 */
#include "mod/screens/people_panels.h"

bool ReadPeoplePanels(WindowWalk&, uint32_t, bool&) { return false; }

std::vector<uint32_t> FamilyMembersOf(uint32_t) { return {}; }

int32_t MemberNeighborId(uint32_t) { return -1; }

std::string GiftName(uint32_t) { return {}; }

int32_t GiftCount(uint32_t) { return 0; }

bool IsPeopleBarsLabel(uint32_t) { return false; }

uint32_t PeoplePanelBarsWindow(uint32_t) { return 0; }
