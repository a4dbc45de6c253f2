// The key handlers that move the focus through the navigation model, and the two
// announcements every move ends in: the focused item and the whole screen.
#pragma once

#include <cstdint>
#include <string>

#include "mod/screens/screen_model.h"

void MoveInGroup(int32_t delta);
void JumpToGroupEnd(bool to_end);
void CycleGroup(int32_t delta);
// letter: lower-case ASCII.
void JumpToGroupByLetter(char letter);
void RepeatFocus();
bool GoBack();
// mode: 0 the current lot group, 1 things by kind, 2 things by room; direction -1 or +1.
void PageLotThings(int32_t mode, int32_t direction);
void DescribeFocusedSim();
void FocusStatusGroup();
void AnnounceFocus(bool with_group);
void AnnounceScreen();
std::string CountLine(const ScreenGroup& group);
// The lower-case letter a UTF-8 text starts with (Latin-1 letters by their base
// letter); 0 for none.
char GroupInitial(const std::string& text);
// The item nearest the rectangle (game window coordinates), described; empty when
// none lies within 40. group_name is set only when an item is found.
std::string DescribeItemNear(int32_t left, int32_t top, int32_t right, int32_t bottom, std::string& group_name);
int32_t FocusedLotButtonNumber();
uint32_t FocusedItemWindow();
bool FocusIsLotThing();
