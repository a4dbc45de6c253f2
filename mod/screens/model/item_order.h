// The clean-up and reading order of one group's items: repeated captions go,
// captions join the controls beside them, value labels merge with their minus and
// plus buttons into steppers, and the items are ordered by index, kind or rows.
// Works on records only; the one game read (lots in use) comes in as a test.
#pragma once

#include <cstdint>

#include "mod/screens/screen_model.h"

// True when the first item's window lies on a travel screen and the lot is in use
// there; the lot buttons' group puts those first.
using LotInUseTest = bool (*)(uint32_t first_window, int32_t lot_id);

void ArrangeGroup(ScreenGroup& group, LotInUseTest lot_in_use = nullptr);
void DropDuplicateItems(ScreenGroup& group);
void AttachLabelsLeft(ScreenGroup& group);
void AttachLabelsRight(ScreenGroup& group);
void MakeSteppers(ScreenGroup& group);
void OrderGroupItems(ScreenGroup& group, LotInUseTest lot_in_use = nullptr);
void OrderInRows(ScreenGroup& group);
// A list's page buttons: kind 0, at most 12 wide and at least 40 high.
bool IsNarrowTallControl(const ScreenItem& item);

// Geometry of game rectangles, in 64 bits so that a damaged rectangle cannot overflow.
int64_t ItemCentre(const ScreenItem& item);
