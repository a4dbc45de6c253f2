// The spoken line of a navigation item: its label, what kind of control it is, and
// its state or value; and the pieces other modules speak on their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/screens/screen_model.h"

struct PetBreedRow {
  const char* key;
  int message_id;
};
constexpr int kPetBreedRowCount = 31;
extern const PetBreedRow PetBreedTable[kPetBreedRowCount];
// The trait words in the order the personality reader gives the values.
extern const int kTraitWordIds[5];

std::string DescribeItem(const ScreenItem& item);
// Emptied on every screen change: lot cards are laid out once per screen.
void ClearDescriptionCaches();
std::string ControlLabel(const ScreenItem& item);
std::string SelectedSimEntryText(const std::string& label);
std::string GameSpeedText(uint32_t view_control);
std::string LotButtonText(const ScreenItem& item);
// which: 0 head, 1 body.
std::string SimPreviewLine(uint32_t screen, int32_t which);
std::string OutfitLine(uint32_t dialog);
// A message id, or 0 for none.
int BodyKindWord(const std::string& name);
std::string OutfitLabel(const std::string& name);
std::string PetBreedName(const std::string& skin);

std::string ButtonLine(const ScreenItem& item);
std::string LotButtonLine(const ScreenItem& item);
std::string FamilyLine(const ScreenItem& item);
std::string FamilyMemberLine(const ScreenItem& item);
std::string BudgetRowLine(const ScreenItem& item);
// The heading row's first and second texts among the row's siblings.
void BudgetColumnHeads(uint32_t row, std::string& head1, std::string& head2);
void AppendPart(std::string& line, const std::string& part);
std::string StatusEntryLine(const ScreenItem& item);
std::string BarsLine(const ScreenItem& item);
std::string SkillLine(const ScreenItem& item);
std::string JobEntryLine(const ScreenItem& item);
std::string SimPreview(const ScreenItem& item);
