/*
 * Reads the live view's view control (clock text and the mode, floor, pause and speed buttons,
 * held as pointers at fixed byte offsets), its control panels and people panel, and the camera's
 * zoom and facing. It also drives the camera and Sim selection by calling game functions and
 * pressing family portraits. A button lookup reads the pointer at a byte offset of a
 * cWinViewControl and keeps it only if it is a cTSWinBtn. The follow bookkeeping is one file-wide
 * CameraFollowState: CenterCameraOn, ToggleFollow and CameraTick write it, CameraFollow exposes it
 * read-only and ResetCameraFollow restores it. CameraTick is meant to run every tick: it speaks
 * zoom, facing and selection changes, and hands a newly selected Sim to the game's follow logic
 * while following is on.
 */
#include "mod/screens/live/live_controls.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/hooks.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/game/objects/household.h"
#include "mod/screens/screen_neighbours.h"

namespace {

// Byte offsets into a cWinViewControl. The button pointers sit 4 bytes apart, so 340 to 356 are
// five mode slots, and pause at 376 is followed by the speeds at 380, 384 and 388.
constexpr uint32_t kViewControlText = 460;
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
// Any shown window of one of these classes inside a shown control panel counts as an open control
// panel.
const char* const kPanelClasses[] = {kPeopleClass, "cWinCatalog", kBuildClass, "cWinOptions", "cWinCamPanel"};

constexpr int kZoomFar = 1;
constexpr int kZoomClose = 3;

constexpr uint32_t kWorldRotation = 132;
// Indexed by the world's rotation masked to 0 to 3: rotation 0 gives 7, 1 gives 1, 2 gives 3 and 3
// gives 5.
constexpr int kFacingOfRotation[4] = {7, 1, 3, 5};

// Addresses of game functions, called through CallGameFunction.
constexpr uint32_t kFnCenterView = 0x53A210;
constexpr uint32_t kFnSetFollowedSim = 0x57F480;
constexpr uint32_t kFnStopFollow = 0x4BA880;
constexpr uint32_t kFnSelectedNeighborId = 0x43BBA0;

// The game reads Control's state while it handles the portrait press: Control+Shift
// picks the Sim without switching to it.
constexpr uint32_t kReportControlMs = 400;

CameraFollowState g_camera;

// Some shown control panel of the screen holds a shown child of one of the classes.
template <size_t N>
bool ShownPanelHolds(uint32_t screen, const char* const (&classes)[N]) {
  // One TreeWalk serves the panel cursor and every child cursor opened beneath it.
  TreeWalk walk;
  ChildCursor panels = OpenChildren(screen);
  for (uint32_t panel = NextNewChild(walk, panels); panel != 0; panel = NextNewChild(walk, panels)) {
    // Hidden panels are skipped, so a panel left in the tree but not shown does not count.
    if (!IsA(panel, kControlPanelClass) || !WindowVisible(panel)) continue;
    ChildCursor children = OpenChildren(panel);
    for (uint32_t child = NextNewChild(walk, children); child != 0; child = NextNewChild(walk, children)) {
      for (const char* name : classes)
        if (IsA(child, name) && WindowVisible(child)) return true;
    }
  }
  return false;
}

// Compares the window against every pointer slot of its parent from first to last in 4-byte steps;
// for IsSpeedButton that is 376, 380, 384 and 388, so the pause button counts too. A window whose
// parent is not a view control never matches.
bool IsOneOfButtons(uint32_t window, uint32_t first, uint32_t last) {
  const uint32_t parent = WindowParent(window);
  if (window == 0 || !IsA(parent, kViewControlClass)) return false;
  for (uint32_t offset = first; offset <= last; offset += 4)
    if (ReadPointerOr(parent + offset, 0) == window) return true;
  return false;
}

}  // namespace

uint32_t FindViewControl(uint32_t window) { return FirstChildOfClass(window, kViewControlClass, false); }

std::string ViewControlText(uint32_t window) {
  if (!IsA(window, kViewControlClass)) return {};
  return ReadGameStringUtf8(window + kViewControlText);
}

bool ViewControlRawText(uint32_t window, std::string& out) {
  // On any other window the buffer is emptied, so the caller never keeps the previous text.
  if (IsA(window, kViewControlClass)) return ReadGameStringInto(window + kViewControlText, out);
  out.clear();
  return false;
}

uint32_t ViewControlButtonAt(uint32_t view_control, uint32_t offset) {
  if (!IsA(view_control, kViewControlClass)) return 0;
  const uint32_t button = ReadPointerOr(view_control + offset, 0);
  // A non-null pointer to something other than a button also gives 0.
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
  if (n < 1 || n > 3) return 0;
  // Speed n sits 4 times n bytes past pause: n = 2 reads 376 + 8 = 384, the second entry of
  // kSpeedButtons.
  return ViewControlButtonAt(view_control, kPauseButton + 4 * static_cast<uint32_t>(n));
}

bool IsViewControlButton(uint32_t window) { return IsOneOfButtons(window, kFirstModeButton, kLastModeButton); }

bool IsSpeedButton(uint32_t window) { return IsOneOfButtons(window, kPauseButton, kSpeedButtons[2]); }

// paused mirrors the pause button's selected state. running ends as the highest level whose button
// is selected, because later levels overwrite earlier ones, and it keeps its default when none is
// selected.
SpeedButtons ReadSpeedButtons(uint32_t view_control) {
  SpeedButtons speed;
  const uint32_t pause = PauseButton(view_control);
  speed.paused = pause != 0 && IsWindowSelected(pause);
  for (int level = 1; level <= 3; ++level) {
    const uint32_t button = ViewControlButtonAt(view_control, kSpeedButtons[level - 1]);
    if (button != 0 && IsWindowSelected(button)) speed.running = level;
  }
  return speed;
}

bool IsControlPanelOpen(uint32_t screen) { return ShownPanelHolds(screen, kPanelClasses); }

bool IsBuildPanelShown(uint32_t screen) {
  // A one-entry array, so the template's array-size deduction still applies.
  static const char* const kBuild[] = {kBuildClass};
  return ShownPanelHolds(screen, kBuild);
}

// Unlike ShownPanelHolds, visibility is not checked, and only a cDDDSimsView screen is searched.
uint32_t FindPeoplePanel(uint32_t screen) {
  if (!IsA(screen, kLiveViewClass)) return 0;
  TreeWalk walk;
  ChildCursor panels = OpenChildren(screen);
  for (uint32_t panel = NextNewChild(walk, panels); panel != 0; panel = NextNewChild(walk, panels)) {
    if (!IsA(panel, kControlPanelClass)) continue;
    ChildCursor children = OpenChildren(panel);
    for (uint32_t child = NextNewChild(walk, children); child != 0; child = NextNewChild(walk, children))
      if (IsA(child, kPeopleClass)) return child;
  }
  return 0;
}

int CameraZoom() {
  // An unreadable zoom reads as 0, which falls outside 1 to 3 like any other bad value.
  const int32_t zoom = ReadIntOr(GameAddress(kGameCameraZoom), 0);
  return zoom >= kZoomFar && zoom <= kZoomClose ? zoom : 0;
}

int CameraFacing() {
  const uint32_t world = CurrentGameWorld();
  if (world == 0) return -1;
  int32_t rotation = 0;
  // A world whose rotation cannot be read gives 7, the same as rotation 0.
  if (!SafeRead(world + kWorldRotation, &rotation, sizeof(rotation))) return 7;
  // The mask keeps the index within 0 to 3 even for a negative or large rotation.
  return kFacingOfRotation[static_cast<uint32_t>(rotation) & 3u];
}

// Any number other than 1, 3 or 5, including the -1 of a missing world, gets the north-west word.
int FacingWordId(int direction) {
  switch (direction) {
    case 1: return kMsgNorthEast;
    case 3: return kMsgSouthEast;
    case 5: return kMsgSouthWest;
    default: return kMsgNorthWest;
  }
}

int ZoomWordId(int zoom) {
  switch (zoom) {
    case 1: return kMsgFarView;
    case 2: return kMsgMediumView;
    case 3: return kMsgCloseView;
    default: return -1;
  }
}

// Empty when the zoom is unreadable; otherwise zoom 2 with rotation 1 fills the message with the
// medium-view word and the north-east word.
std::string CameraStatusText() {
  const int zoom = CameraZoom();
  if (zoom == 0) return {};
  return FormatString(ModText(kMsgCameraFacing2), ModText(ZoomWordId(zoom)), ModText(FacingWordId(CameraFacing())));
}

const CameraFollowState& CameraFollow() { return g_camera; }

uint32_t GameFollowedSim() { return ReadPointerOr(GameAddress(kGameFollowedPerson), 0); }

// Only a cXObject with a valid signature is centred; the call passes the object as this and the
// single argument 1.
bool CenterObjectView(uint32_t object) {
  if (!IsA(object, "cXObject") || !SignatureOk(kFnCenterView)) return false;
  if (CallGameFunction(kFnCenterView, GameCallForm::kThiscall, object, {1})) return true;
  LogLine("camera: centering on %08x failed", object);
  return false;
}

// Person 0 is let through; StopFollowing uses the same call with 0 as its fallback.
bool SetFollowed(uint32_t person) {
  if (!SignatureOk(kFnSetFollowedSim)) return false;
  if (person != 0 && !IsA(person, "cXPerson")) return false;
  return CallGameFunction(kFnSetFollowedSim, GameCallForm::kCdecl, 0, {person});
}

// Prefers the people panel's own stop method. Without a panel or its signature it sets the
// followed Sim to 0 instead, and returns false when neither call is available.
bool StopFollowing(uint32_t screen) {
  const uint32_t panel = FindPeoplePanel(screen);
  if (panel != 0 && SignatureOk(kFnStopFollow))
    return CallGameFunction(kFnStopFollow, GameCallForm::kThiscall, panel, {});
  if (SignatureOk(kFnSetFollowedSim)) return CallGameFunction(kFnSetFollowedSim, GameCallForm::kCdecl, 0, {0});
  return false;
}

namespace {

// On a lot means the live view with a non-zero find-object module.
bool OnLotView() { return IsLiveView() && Neighbours().find_object_module() != 0; }

void SayLine(const std::string& line) { Speak(line, false); }

}  // namespace

// The centring lasts only while the focus stays on a lot thing or an object is being placed; after
// that CameraTick clears centred and followed, so with following on the selected Sim is followed
// again.
void CenterCameraOn(uint32_t object) {
  if (object == 0 || !IsLiveView()) return;
  if (GameFollowedSim() != 0) StopFollowing(TopWindow());
  g_camera.followed = 0;
  g_camera.centred = true;
  if (!CenterObjectView(object)) LogVerbose("camera: could not center on %08x", object);
}

void ToggleFollow() {
  if (!OnLotView()) {
    SayLine(ModText(kMsgNotLot));
    return;
  }
  // The flag flips first and the branches act on its new value. Turning on with no Sim selected
  // only says so and leaves follow_on set, so CameraTick picks up a Sim once one is selected.
  g_camera.follow_on = !g_camera.follow_on;
  const uint32_t sel = Neighbours().selected_person();
  if (g_camera.follow_on && sel != 0) {
    g_camera.centred = false;
    g_camera.followed = sel;
    SetFollowed(sel);
    SayLine(FormatString(ModText(kMsgFollowing), SimDisplayName(sel)));
  } else if (g_camera.follow_on) {
    SayLine(ModText(kMsgFollowNoSimSelected));
  } else {
    StopFollowing(TopWindow());
    g_camera.followed = 0;
    SayLine(ModText(kMsgCameraFreeNotFollowing));
  }
}

void SelectSimByNumber(int32_t n, bool shift) {
  if (!OnLotView()) {
    SayLine(ModText(kMsgNotLot));
    return;
  }
  // Nothing is said on success; a negative result means nothing was pressed.
  if (SelectFamilyMember(TopWindow(), n, shift) >= 0) return;  // the camera watch names the new Sim
  // n counts from 0, so the message names n + 1: Control+3 passes n = 2 and names Sim 3.
  SayLine(FormatString(ModText(kMsgNoSim), n + 1));
}

int32_t SelectFamilyMember(uint32_t screen, int32_t n, bool control_held) {
  const uint32_t panel = FindPeoplePanel(screen);
  if (panel == 0) return -1;
  const std::vector<uint32_t> portraits = Neighbours().family_portraits(panel);
  // n counts visible portraits only: with slot 0 hidden and slots 1 and 2 shown, n = 1 picks slot
  // 2.
  int32_t shown = 0;
  int32_t slot = -1;
  for (size_t i = 0; i < portraits.size(); ++i) {
    if (!WindowVisible(portraits[i])) continue;
    if (shown == n) {
      slot = static_cast<int32_t>(i);
      break;
    }
    ++shown;
  }
  int32_t id = -1;
  // slot stays -1 when fewer than n + 1 portraits are visible.
  if (slot < 0 || !CallFamilyMemberId(slot, id)) return -1;
  // A slot the game has no Sim for: pressing its portrait could switch Sims while
  // the user hears that there is none.
  if (id < 0) return -1;
  // The Control state is reported before the click, so it holds while the game handles the press.
  if (control_held)
    ReportCtrlDownFor(kReportControlMs);
  else
    ReportCtrlUpFor(kReportControlMs);
  const uint32_t portrait = portraits[static_cast<size_t>(slot)];
  // The click is followed by a mouse exit on the same portrait, as TurnPage does with its arrows.
  ClickWindow(portrait);
  SendMouseExit(portrait);
  LogLine("select family member %d (slot %d): neighbor %d, portrait pressed", n, slot, id);
  return id;
}

int32_t SelectedSimNeighborId() {
  uint32_t result = 0;
  // A failed call gives -1; otherwise the returned word is read as signed.
  if (!CallGameFunction(kFnSelectedNeighborId, GameCallForm::kCdecl, 0, {}, &result)) return -1;
  return static_cast<int32_t>(result);
}

std::string SimDisplayName(uint32_t person) {
  ScreenNeighbours& n = Neighbours();
  std::string name = n.neighbor_name_cached(n.neighbor_id_of_person(person));
  // The name is found through the person's neighbour id; an empty name becomes the unnamed
  // message.
  return name.empty() ? std::string(ModText(kMsgUnnamed)) : name;
}

// Off the lot, followed, centred, last_selected and last_zoom are cleared, while follow_on and
// last_facing are kept.
void CameraTick() {
  ScreenNeighbours& n = Neighbours();
  if (!OnLotView()) {
    g_camera.followed = 0;
    g_camera.centred = false;
    g_camera.last_selected = 0;
    g_camera.last_zoom = 0;
    return;
  }
  const int zoom = CameraZoom();
  const int facing = CameraFacing();
  const int previous_zoom = g_camera.last_zoom;
  g_camera.last_zoom = zoom;
  const bool facing_changed = facing != g_camera.last_facing;
  g_camera.last_facing = facing;
  // With no earlier readable zoom nothing is said, so arriving on the lot is silent. After that a
  // zoom change says the zoom word and a facing change says the direction.
  if (previous_zoom != 0 && zoom != 0) {
    if (zoom != previous_zoom) SayAndRecord(ModText(ZoomWordId(zoom)));
    if (facing_changed) SayAndRecord(FormatString(ModText(kMsgCameraFacing), ModText(FacingWordId(facing))));
  }
  uint32_t sel = n.selected_person();
  if (sel != g_camera.last_selected) {
    const uint32_t before = g_camera.last_selected;
    g_camera.last_selected = sel;
    // A first selection (before is 0) or a deselection (sel is 0) is not spoken; a switch between
    // two Sims says the new name plus the first line of its action queue, if any.
    if (before != 0 && sel != 0) {
      std::string line = FormatString(ModText(kMsgSelected4), SimDisplayName(sel));
      const std::vector<std::string> queue = n.action_queue_lines(n.neighbor_id_of_person(sel));
      if (!queue.empty()) line += ", " + queue.front();
      SayAndRecord(line);
    }
  }
  // While the focus is on a lot thing or an object is being placed, centring is kept and no Sim is
  // handed to the follow logic.
  if (FocusIsLotThing() || n.is_placing_object()) return;
  if (g_camera.centred) {
    g_camera.centred = false;
    g_camera.followed = 0;
  }
  if (!g_camera.follow_on) return;
  sel = n.selected_person();
  // Only a selection not yet recorded goes on; it is recorded even when the game already follows
  // it, so the game call is not repeated on later ticks.
  if (sel == 0 || sel == g_camera.followed) return;
  g_camera.followed = sel;
  if (sel == GameFollowedSim()) return;
  if (SetFollowed(sel)) LogLine("camera: following %s", SimDisplayName(sel).c_str());
}

void ResetCameraFollow() { g_camera = CameraFollowState{}; }
