// Readers of the live view's view control and control panel, and the camera zoom.
#pragma once

#include <cstdint>
#include <string>

uint32_t FindViewControl(uint32_t window);
std::string ViewControlText(uint32_t window);
// The cTSWinBtn at that byte offset of a cWinViewControl, else 0.
uint32_t ViewControlButtonAt(uint32_t view_control, uint32_t offset);
uint32_t LivePanelButton(uint32_t view_control);
uint32_t ViewControlFirstButton(uint32_t view_control);
uint32_t PauseButton(uint32_t view_control);
uint32_t ViewControlExtraButton(uint32_t view_control);
// which: 1 up, 2 down; 0 for anything else.
uint32_t FloorButton(uint32_t view_control, int which);
// n: 1 to 3; 0 for anything else.
uint32_t SpeedButton(uint32_t view_control, int n);
bool IsViewControlButton(uint32_t window);
bool IsSpeedButton(uint32_t window);

struct SpeedButtons {
  bool paused = false;
  int running = 0;  // 1 to 3, 0 when no speed button is selected
};
SpeedButtons ReadSpeedButtons(uint32_t view_control);

bool IsControlPanelOpen(uint32_t screen);
bool IsBuildPanelShown(uint32_t screen);
uint32_t FindPeoplePanel(uint32_t screen);
// 1 far, 2 medium, 3 close; 0 when unreadable or out of range.
int CameraZoom();

// Centres the game camera on an object or Sim. Not built yet: the camera stays.
void CenterCameraOn(uint32_t object);
