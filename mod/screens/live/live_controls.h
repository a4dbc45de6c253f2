// Readers of the live view's view control and control panel, and the camera zoom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/screens/screen_records.h"

uint32_t FindViewControl(uint32_t window);
std::string ViewControlText(uint32_t window);
// The clock and date text as the game holds it (its code page), into a kept buffer:
// the per-tick clock watch allocates nothing while it stays the same.
bool ViewControlRawText(uint32_t window, std::string& out);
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

SpeedButtons ReadSpeedButtons(uint32_t view_control);

bool IsControlPanelOpen(uint32_t screen);
bool IsBuildPanelShown(uint32_t screen);
uint32_t FindPeoplePanel(uint32_t screen);
// 1 far, 2 medium, 3 close; 0 when unreadable or out of range.
int CameraZoom();

// Quarter turns of the game's camera as direction numbers 7, 1, 3, 5; -1 without a world.
int CameraFacing();
// The message of a direction number's word (north-east, south-east, south-west, north-west).
int FacingWordId(int direction);
// The message of a zoom's word; -1 for a zoom outside 1 to 3.
int ZoomWordId(int zoom);
std::string CameraStatusText();

// The camera's follow bookkeeping; one instance, put back by ResetCameraFollow.
struct CameraFollowState {
  bool follow_on = true;
  uint32_t followed = 0;       // the Sim last handed to the game's follow logic
  uint32_t last_selected = 0;  // the selected Sim seen on the previous tick
  int last_zoom = 0;
  int last_facing = -1;
  bool centred = false;  // CenterCameraOn just moved the camera
};
const CameraFollowState& CameraFollow();

uint32_t GameFollowedSim();
bool CenterObjectView(uint32_t object);
bool SetFollowed(uint32_t person);
bool StopFollowing(uint32_t screen);
void CenterCameraOn(uint32_t object);
void ToggleFollow();
// n: 0 for Control+1 ... 8 for Control+9.
void SelectSimByNumber(int32_t n, bool shift);
// The member's neighbour id, or -1 (nothing pressed).
int32_t SelectFamilyMember(uint32_t screen, int32_t n, bool control_held);
int32_t SelectedSimNeighborId();
std::string SimDisplayName(uint32_t person);
void CameraTick();
void ResetCameraFollow();
