/*
 * Finds the live view's view control and the buttons it holds by reading button pointers at fixed
 * byte offsets in the cWinViewControl object. Each pointer is accepted only if it is a cTSWinBtn,
 * so an empty or foreign slot yields 0. Other readers test the screen's shown control panels for
 * given panel classes, and read the camera zoom from game memory, mapping anything outside 1 to 3
 * to 0.
 */
#include "mod/screens/live_controls.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/screens/game_windows.h"

namespace {

constexpr uint32_t kViewControlText = 460;
// Button pointers sit 4 bytes apart. The mode buttons fill the five slots from 340 to 356, and the
// pause slot 376 is followed by three speed slots, so speed n sits at 376 + 4n; for example, n = 2
// is at 384.
constexpr uint32_t kFirstModeButton = 340;  // opens the live panel
constexpr uint32_t kLastModeButton = 356;
constexpr uint32_t kStatusButton = 360;
constexpr uint32_t kFloorUpButton = 364;
constexpr uint32_t kFloorDownButton = 368;
constexpr uint32_t kPauseButton = 376;
constexpr uint32_t kSpeedButtons[] = {380, 384, 388};
constexpr uint32_t kExtraButton = 604;

constexpr const char* kViewControlClass = "cWinViewControl";
constexpr const char* kButtonClass = "cTSWinBtn";
constexpr const char* kControlPanelClass = "cWinCPanel";
constexpr const char* kPeopleClass = "cWinPeople";
constexpr const char* kBuildClass = "cWinArch";
constexpr const char* kLiveViewClass = "cDDDSimsView";
// Any one of these, shown inside a shown control panel, counts as an open panel.
const char* const kPanelClasses[] = {kPeopleClass, "cWinCatalog", kBuildClass, "cWinOptions", "cWinCamPanel"};

constexpr int kZoomFar = 1;
constexpr int kZoomClose = 3;

// Some shown control panel of the screen holds a shown child of one of the classes.
template <size_t N>
bool ShownPanelHolds(uint32_t screen, const char* const (&classes)[N]) {
  // Looks one level into each control panel; a hidden panel is skipped whatever its children show.
  for (uint32_t panel : WindowChildren(screen)) {
    if (!IsA(panel, kControlPanelClass) || !WindowVisible(panel)) continue;
    for (uint32_t child : WindowChildren(panel)) {
      for (const char* name : classes)
        if (IsA(child, name) && WindowVisible(child)) return true;
    }
  }
  return false;
}

bool IsOneOfButtons(uint32_t window, uint32_t first, uint32_t last) {
  const uint32_t parent = WindowParent(window);
  // Window 0 is refused because unreadable slots read as 0 and would match it. Stepping by 4 from
  // first to last covers both end slots.
  if (window == 0 || !IsA(parent, kViewControlClass)) return false;
  for (uint32_t offset = first; offset <= last; offset += 4)
    if (ReadPointerOr(parent + offset, 0) == window) return true;
  return false;
}

}  // namespace

// Searches direct children only; the first view control wins, and 0 means none.
uint32_t FindViewControl(uint32_t window) {
  for (uint32_t child : WindowChildren(window))
    if (IsA(child, kViewControlClass)) return child;
  return 0;
}

std::string ViewControlText(uint32_t window) {
  if (!IsA(window, kViewControlClass)) return {};
  return ReadGameStringUtf8(window + kViewControlText);
}

uint32_t ViewControlButtonAt(uint32_t view_control, uint32_t offset) {
  if (!IsA(view_control, kViewControlClass)) return 0;
  const uint32_t button = ReadPointerOr(view_control + offset, 0);
  return IsA(button, kButtonClass) ? button : 0;
}

uint32_t LivePanelButton(uint32_t view_control) { return ViewControlButtonAt(view_control, kFirstModeButton); }

uint32_t ViewControlFirstButton(uint32_t view_control) { return ViewControlButtonAt(view_control, kStatusButton); }

uint32_t PauseButton(uint32_t view_control) { return ViewControlButtonAt(view_control, kPauseButton); }

uint32_t ViewControlExtraButton(uint32_t view_control) { return ViewControlButtonAt(view_control, kExtraButton); }

uint32_t FloorButton(uint32_t view_control, int which) {
  if (which == 1) return ViewControlButtonAt(view_control, kFloorUpButton);
  if (which == 2) return ViewControlButtonAt(view_control, kFloorDownButton);
  return 0;
}

uint32_t SpeedButton(uint32_t view_control, int n) {
  // Speed 3 maps to 376 + 12 = 388, the last of kSpeedButtons.
  if (n < 1 || n > 3) return 0;
  return ViewControlButtonAt(view_control, kPauseButton + 4 * static_cast<uint32_t>(n));
}

bool IsViewControlButton(uint32_t window) { return IsOneOfButtons(window, kFirstModeButton, kLastModeButton); }

// The range starts at the pause slot, so the pause button also counts as a speed button.
bool IsSpeedButton(uint32_t window) { return IsOneOfButtons(window, kPauseButton, kSpeedButtons[2]); }

SpeedButtons ReadSpeedButtons(uint32_t view_control) {
  SpeedButtons speed;
  const uint32_t pause = PauseButton(view_control);
  speed.paused = pause != 0 && IsWindowSelected(pause);
  for (int level = 1; level <= 3; ++level) {
    const uint32_t button = ViewControlButtonAt(view_control, kSpeedButtons[level - 1]);
    // If several buttons are selected, the highest level is left, since later levels overwrite.
    // Paused and running are read independently.
    if (button != 0 && IsWindowSelected(button)) speed.running = level;
  }
  return speed;
}

bool IsControlPanelOpen(uint32_t screen) { return ShownPanelHolds(screen, kPanelClasses); }

bool IsBuildPanelShown(uint32_t screen) {
  static const char* const kBuild[] = {kBuildClass};
  return ShownPanelHolds(screen, kBuild);
}

uint32_t FindPeoplePanel(uint32_t screen) {
  // Only a live view screen is searched. Unlike ShownPanelHolds it ignores visibility, so a hidden
  // people panel is still returned.
  if (!IsA(screen, kLiveViewClass)) return 0;
  for (uint32_t panel : WindowChildren(screen)) {
    if (!IsA(panel, kControlPanelClass)) continue;
    for (uint32_t child : WindowChildren(panel))
      if (IsA(child, kPeopleClass)) return child;
  }
  return 0;
}

int CameraZoom() {
  // An unreadable address gives the default 0, which the range check also returns as 0.
  const int32_t zoom = ReadIntOr(GameAddress(kGameCameraZoom), 0);
  return zoom >= kZoomFar && zoom <= kZoomClose ? zoom : 0;
}

void CenterCameraOn(uint32_t) {}
