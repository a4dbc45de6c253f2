// The people panels of the live view (family portraits, Sim panel buttons, mood,
// needs, relationships, job, skills, personality, interests, house ratings), the
// family picker's entries and members, and the gift dialog's entries. Every reader
// reads the window afresh and answers its neutral value when it cannot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WindowWalk;

// True when it handled the window (it may then have made items, preassigned
// windows and cleared descend); false for any other window.
bool ReadPeoplePanels(WindowWalk& walk, uint32_t window, bool& descend);

std::vector<uint32_t> FamilyPortraits(uint32_t window);
std::vector<uint32_t> PeoplePanelButtons(uint32_t window);
uint32_t PeoplePanelBarsWindow(uint32_t window);
bool IsPeopleBarsLabel(uint32_t window);

// The shown cPickFamilyItemMember windows of a family entry, in slot order.
std::vector<uint32_t> FamilyMembersOf(uint32_t family_entry);
int32_t MemberNeighborId(uint32_t member);
std::vector<int32_t> FamilyItemMemberIds(uint32_t family_entry);
std::string FamilyItemName(uint32_t family_entry);

int32_t GiftCount(uint32_t window);
std::string GiftName(uint32_t window);
std::string GiftDescription(uint32_t window);

int32_t MotiveValue(uint32_t window);
std::string MotiveDescription(uint32_t window);
bool RelationshipPanelValues(uint32_t window, int32_t& daily, int32_t& lifetime);
int32_t InterestIndex(uint32_t window);
int32_t InterestLevel(uint32_t window);

std::vector<uint32_t> JobPanelEntries(uint32_t window);
std::vector<uint32_t> JobSkillEntries(uint32_t window);
std::vector<uint32_t> PetSkillEntries(uint32_t window);

// The trait's points 0 to 10.
bool PersonalityTraitValue(uint32_t window, int32_t& value);
// The two descriptions of the trait's band, a pet's set for anyone not an ordinary Sim.
bool PersonalityDescriptions(uint32_t window, std::string& first, std::string& second);
