/*
 * Each tick on the live view, AnnounceTutorialStep compares four things against what g_watch saw
 * last: the tutorial dialog's text, the highlight's rect, the pending help tip, and whether the
 * tutorial object is present. It speaks only what changed: a new step (the mod's wording from the
 * step tables, else the game's own text), a new or moved highlight, a newly pending tip, or the
 * tutorial's end. TutorialEscape reads the same g_watch to decide whether to keep an Escape from
 * the game, and ReadHelpTip answers Control+H. Leaving the live view resets g_watch, so the
 * current step is said again on return.
 */
#include "mod/screens/live/tutorial.h"

#include <vector>

#include "mod/core/clock.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/hooks.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_captions.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/object_names.h"
#include "mod/game/objects/objects.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"

// RowOf looks rows up by step number, so their order does not matter. Two steps may share one
// message, as 8 and 10 do.
const TutorialStepRow TutorialStepTable[kTutorialStepRowCount] = {
    {38, kMsgHelpTakeLookOur},
    {3, kMsgMediumZoomLevel},
    {5, kMsgHelpManyWaysScroll},
    {6, kMsgGoodArrowsGo},
    {7, kMsgNowLetUsRotate},
    {8, kMsgHelpYouKnowHow},
    {10, kMsgHelpYouKnowHow},
    {12, kMsgHelpFamilyMembersControl},
    {13, kMsgNowYouWill},
    {14, kMsgPressControlEnterObject},
    {16, kMsgHelpYouCanOrder},
    {18, kMsgHelpMoodTabSim},
    {20, kMsgLetUsImprove},
    {23, kMsgHelpGoThroughNeeds},
    {24, kMsgHelpIfYouKeep},
    {26, kMsgTakeLookCatalog},
    {27, kMsgBuyTabShift},
    {28, kMsgHelpGreatNowLet},
    {30, kMsgRememberYouCan},
    {31, kMsgHelpIfYouGive},
    {32, kMsgHelpIfYouGive},
    {56, kMsgPressEnterPersonalityTab},
    {35, kMsgNowLetUs},
    {37, kMsgChooseObjectThings},
    {39, kMsgSeveralWaysChangeActive},
    {40, kMsgVeryGoodBob},
    {41, kMsgHelpGoodSimsInteract},
    {42, kMsgHelpHowSimsFeel},
    {43, kMsgTabSimPanels},
    {47, kMsgHelpSimsEarnMoney},
    {49, kMsgCongratulationsNowTab},
    {50, kMsgHelpPanelShowsSelected},
    {51, kMsgHelpSkillsCookingMechanical},
    {52, kMsgHelpOptionsModeWhere},
};

// This table is read only for a step with no row in TutorialStepTable, so step 48 is said as the
// game's own text followed by this line.
const TutorialStepRow TutorialExtraTable[kTutorialExtraRowCount] = {
    {48, kMsgKeyboardTabThings},
};

namespace {

constexpr const char* kObjectDialogClass = "cTSObjectDialog";
constexpr const char* kLiveViewClass = "cDDDSimsView";
constexpr const char* kHighlightClass = "cTSWinTutorialHighlight";
constexpr const char* kIconClass = "cTutorialIcon";
// The second Escape leaves the tutorial only this soon after the first.
constexpr uint64_t kEscapeAgainMs = 4000;
// The highlight sits just above the spot it marks on the lot.
constexpr int32_t kSpotBelowHighlight = 6;

// Kept across ticks and shared with TutorialEscape. ResetTutorialWatch replaces all of it,
// first_escape and tutorial_running included.
TutorialWatch g_watch;

// A linear search that returns the first row for the step, or nullptr when there is none, as for
// the -1 of an unknown text.
template <int N>
const TutorialStepRow* RowOf(const TutorialStepRow (&table)[N], int32_t step) {
  for (const TutorialStepRow& row : table)
    if (row.step == step) return &row;
  return nullptr;
}

bool SameRect(const GameRect& a, const GameRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void SayArrow(const GameRect& rect) {
  const std::string line = TutorialArrowText(rect);
  if (!line.empty()) SayAndRecord(line);
}

// The text is recorded before speaking so later ticks treat it as said. An unknown step speaks the
// game text itself after the Tutorial prefix. The highlight line follows on the same tick even
// when the highlight itself did not move.
void AnnounceNewText(const std::string& text, bool has_arrow, const GameRect& rect) {
  g_watch.last_text = text;
  const int32_t step = TutorialStepNumber(text);
  LogLine("tutorial step %d: %s", static_cast<int>(step), text.c_str());
  const TutorialStepRow* row = RowOf(TutorialStepTable, step);
  SayAndRecord(std::string(ModText(kMsgTutorial2)) + " " + (row != nullptr ? ModText(row->message_id) : text));
  if (has_arrow) SayArrow(rect);
  const TutorialStepRow* extra = row == nullptr ? RowOf(TutorialExtraTable, step) : nullptr;
  if (extra != nullptr) SayAndRecord(ModText(extra->message_id));
}

}  // namespace

const TutorialWatch& CurrentTutorialWatch() { return g_watch; }

void ResetTutorialWatch() { g_watch = TutorialWatch{}; }

void AnnounceTutorialStep() {
  if (!IsLiveView()) {
    // Coming back announces the current step again; an end seen from elsewhere is not said.
    if (!g_watch.last_text.empty() || g_watch.had_arrow || g_watch.tip_pending) ResetTutorialWatch();
    return;
  }
  // No dialog gives empty text, which announces nothing and clears last_text below.
  const uint32_t dialog = FirstChildOfClass(TopWindow(), kObjectDialogClass, true);
  std::string text;
  if (dialog != 0) text = TutorialDialogText(dialog);

  const uint32_t arrow = FirstChildOfClass(RootWindow(), kHighlightClass, true);
  const bool has_arrow = arrow != 0;
  const GameRect new_rect = has_arrow ? WindowRect(arrow) : GameRect{};

  // When both the text and the highlight changed, AnnounceNewText says the highlight, so it is
  // spoken only once.
  const bool text_changed = !text.empty() && text != g_watch.last_text;
  const bool arrow_changed = has_arrow && !(g_watch.had_arrow && SameRect(new_rect, g_watch.rect));
  if (text_changed)
    AnnounceNewText(text, has_arrow, new_rect);
  else if (arrow_changed)
    SayArrow(new_rect);
  // Forgetting the text when the dialog goes means the same step is said again if its dialog comes
  // back.
  if (text.empty()) g_watch.last_text.clear();
  g_watch.had_arrow = has_arrow;
  // The rect is stored as zeros when there is no highlight, and had_arrow is then false, so a
  // highlight that reappears at the old spot still counts as new.
  g_watch.rect = new_rect;

  const bool tip = Neighbours().help_tip_pending();
  // Said only on the rise from not pending to pending; a tip that stays pending is not repeated.
  if (tip && !g_watch.tip_pending) SayAndRecord(ModText(kMsgHelpSystemTipAvailable));
  g_watch.tip_pending = tip;

  const bool running = TutorialObjectPresent();
  // Said only on the fall from running to absent, after any step line of this tick.
  if (g_watch.tutorial_running && !running) SayAndRecord(ModText(kMsgTutorialOver));
  g_watch.tutorial_running = running;
}

// Text parts are joined by one space and blank parts are skipped. Text children "Welcome" and
// "Press Tab" give "Welcome Press Tab"; no text child gives an empty string.
std::string TutorialDialogText(uint32_t dialog) {
  std::string text;
  for (uint32_t child : WindowChildren(dialog)) {
    if (!IsA(child, "cWinTextWrap") && !IsA(child, "cTSWinText")) continue;
    const std::string part = CleanSpeechText(WindowName(child));
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// Each tutorial text is cleaned before comparing, to match a dialog text that TutorialDialogText
// already cleaned. The first match wins, and its index is the step.
int32_t TutorialStepNumber(const std::string& text) {
  const std::vector<std::string> texts = TutorialTexts();
  for (size_t i = 0; i < texts.size(); ++i)
    if (CleanSpeechText(texts[i]) == text) return static_cast<int32_t>(i);
  return -1;
}

std::string TutorialArrowText(const GameRect& rect) {
  std::string group;
  // The screen is tried first: a control under the rect is named, along with its group when it has
  // one.
  const std::string name = DescribeItemNear(rect.left, rect.top, rect.right, rect.bottom, group);
  if (!name.empty()) {
    return group.empty() ? FormatString(ModText(kMsgArrowPoints), name)
                         : FormatString(ModText(kMsgArrowPoints2), name, group);
  }
  // Nothing of the screen there: the highlight marks a place on the lot.
  const int32_t x = static_cast<int32_t>((static_cast<int64_t>(rect.left) + rect.right) / 2);
  const int32_t y = static_cast<int32_t>(static_cast<int64_t>(rect.bottom) + kSpotBelowHighlight);
  int32_t a = 0;
  int32_t b = 0;
  // A point the view cannot map to the lot yields no line.
  if (!ScreenToWorldPlain(x, y, &a, &b)) return {};
  ObjectInfo sim;
  // Uses the floor of the selected Sim, or 1 when it cannot be read.
  const int32_t level = ReadObjectInfo(Neighbours().selected_person(), sim) ? sim.level : 1;
  // The screen-to-tile answer is the picker's view position, as ObjectAtPoint takes it.
  int32_t tile_x = 0;
  int32_t tile_y = 0;
  const uint32_t object = ObjectAtPoint(a, b, level, tile_x, tile_y);
  // An object found there is named; otherwise the tile under the point is described on that floor.
  const std::string caption = object != 0 ? DescribeObject(object) : TileSpotCaption(tile_x, tile_y, level);
  if (caption.empty()) return {};
  return FormatString(ModText(object != 0 ? kMsgArrowPoints : kMsgArrowPointsSpotLot), caption);
}

// Outside a running tutorial with a shown step, every Escape goes to the game. With a first Escape
// at t, one at t+5000 is past the 4000 ms window, so it becomes a new first and is kept. One at
// t+8999 then passes to the game and clears the mark, so the next Escape starts over.
bool TutorialEscape() {
  if (!g_watch.tutorial_running || g_watch.last_text.empty()) return false;
  const uint64_t now = NowMs();
  if (g_watch.first_escape != 0 && now - g_watch.first_escape < kEscapeAgainMs) {
    g_watch.first_escape = 0;
    return false;  // the game gets this one and leaves the tutorial
  }
  g_watch.first_escape = now;
  Speak(ModText(kMsgEscapeAgainLeavesTutorial), false);
  return true;
}

void ReadHelpTip() {
  // Both the icon and a pending tip are needed. Off the live view, or with a tip but no icon, the
  // user hears that there is no tip.
  const uint32_t icon = IsLiveView() ? FirstChildOfClass(TopWindow(), kIconClass, false) : 0;
  if (icon != 0 && Neighbours().help_tip_pending()) {
    LogLine("help tip: showing it");
    // The icon's own press shows the tip when the game's function could not be called.
    if (!ShowPendingHelpTip()) ClickWindow(icon);
    return;
  }
  Speak(ModText(kMsgNoHelpTipRight), false);
}

bool IsTutorialDialog(uint32_t window) {
  // Window 0 is rejected first. The parent test requires the dialog to sit directly on the live
  // view.
  return window != 0 && IsA(window, kObjectDialogClass) && IsA(WindowParent(window), kLiveViewClass);
}

bool IsTutorialDialogGroup(const ScreenGroup& group) {
  // Numbered groups have keys that are not windows, so they are excluded before the key is treated
  // as one.
  return !IsGroupNumber(group.key) && IsTutorialDialog(group.key);
}

bool IsTutorialDialogLabel(const ScreenItem& item) {
  // An unlabelled plain control counts only when its parent window is the tutorial dialog.
  return item.kind == kItemPlainControl && item.label.empty() && IsTutorialDialog(WindowParent(item.window));
}
