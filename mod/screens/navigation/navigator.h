// Screen navigator: the model of the screen on top, its focus, the screen-change
// life cycle, the per-tick dispatcher and the UI state reset.
#pragma once

#include <cstdint>

#include "mod/screens/windows/game_windows.h"
#include "mod/screens/screen_model.h"

// The navigator's one model (the key handlers read and move its focus).
ScreenModel& Navigator();

// Puts the state of screens, house, narrator and the review lists back to defaults.
void ResetUiState();
void TickUi();

void RefreshModel();
void DetectScreenChange();
void SettleNewScreen(bool wait_if_empty);
void RescanScreen();
void FocusItem(int32_t group, int32_t item);
// Null when the focus indexes no item.
const ScreenItem* FocusedItem();
bool FindItemByIdentity(const FocusIdentity& identity, int32_t& group, int32_t& item);
void FocusDefault();
void RememberGroupKeys();
void DumpScreen();
bool ScreenTakesTyping();
bool IsLiveView();
void MoveCursorToFocus(const ScreenItem* item);
void ToggleShowFocus();
// The control that the show-focus option hovers now (0: none).
uint32_t HoveredWindow();
// The next tick hovers the focused control again (a press left the game's hover).
void ForgetHoveredWindow();

// The pie bookkeeping the game model's walk commands rely on.
void AnswerNextPieMenu(int32_t index);
bool PieMenuOpenedSince(uint64_t tick);

// The centre of a client area, in 64 bits so that a damaged rectangle cannot overflow.
WindowPoint ClientCentre(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Platform (navigator_win.cpp; native tests fake it): puts the system pointer at the
// centre of the foreground window's client area when that window is the game's own.
bool PointerToGameCentre();
