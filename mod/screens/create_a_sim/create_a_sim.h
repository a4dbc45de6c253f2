// The Create-a-Sim windows: the head and body arrows, the row of further buttons,
// the personality widgets, the outfit and pet dialogs with their previews and the
// transform dialog. Every reader reads the game afresh and answers its neutral
// value (false, 0, -1, null, empty) for a window of another class or a failed read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/screens/screen_records.h"

// One outfit dialog's layout: its class, the preview's offset and its two arrows'.
struct OutfitDialogLayout {
  const char* dialog_class;
  uint32_t preview;
  uint32_t first_arrow;
  uint32_t second_arrow;
};
extern const OutfitDialogLayout OutfitDialogTable[2];
// The twelve button fields of cWinDesignCharacter, in the order they are listed.
extern const uint32_t DesignButtonOffsets[12];
// The field of the preview's list-holding record for a list selector; 0 for a
// selector the mod does not know.
uint32_t OutfitListOffset(int32_t selector);

bool IsPersonalityWidget(uint32_t window);
bool IsPetSelectDialog(uint32_t window);
int32_t PersonalityValue(uint32_t widget);
std::string PersonalityWidgetName(uint32_t widget);
// -1 when the widget's owner is not a cWinDesignCharacter or unreadable.
int32_t PersonalityPointsLeft(uint32_t widget);
// One step: a hovered press at the right end (n > 0) or the left end.
bool StepPersonality(uint32_t widget, int32_t direction);

// The twelve buttons (0 where unreadable); empty for another class.
std::vector<uint32_t> DesignCharacterButtons(uint32_t screen);
uint32_t DesignPersonalityWindow(uint32_t screen);
// which: 0 for a head arrow, 1 for a body arrow.
bool DesignArrowWhich(uint32_t screen, uint32_t button, int32_t& which);
bool DesignOutfitChoice(uint32_t screen, int32_t which, OutfitChoice& out);

// The first row whose class the window is; null for none.
const OutfitDialogLayout* OutfitDialogRow(uint32_t window);
uint32_t OutfitPreviewWindow(uint32_t dialog);
bool IsOutfitDialogArrow(uint32_t dialog, uint32_t button);
// Asks the preview for its current entry; index -1 with the count is an answer too.
bool CurrentOutfitIndex(uint32_t dialog, OutfitChoice& out);
// The look 0 to 7 after a press of one of the transform dialog's arrows, else -1.
int32_t TransformLookIndex(uint32_t dialog, uint32_t button);
