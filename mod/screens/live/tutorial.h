// The tutorial watch: follows the game's tutorial on the live view (its dialog, the
// highlight that points at a control or a spot, help tips, its end) and speaks the
// mod's keyboard wording of each step; and the two keys it owns: Escape twice to
// leave the tutorial, Control+H to show a waiting help tip. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "mod/screens/windows/game_windows.h"
#include "mod/screens/screen_model.h"

struct TutorialWatch {
  std::string last_text;  // the dialog text last announced (UTF-8)
  GameRect rect;          // the highlight seen on the last tick, zeros when none
  bool had_arrow = false;
  bool tip_pending = false;
  bool tutorial_running = false;
  uint64_t first_escape = 0;  // ms tick of the first Escape; 0: none
};

// A step is the position of the dialog's text in the tutorial object's texts.
struct TutorialStepRow {
  int32_t step;
  int message_id;
};
constexpr int kTutorialStepRowCount = 34;
extern const TutorialStepRow TutorialStepTable[kTutorialStepRowCount];
// Steps whose game text stays and gets a keyboard line after it.
constexpr int kTutorialExtraRowCount = 1;
extern const TutorialStepRow TutorialExtraTable[kTutorialExtraRowCount];

const TutorialWatch& CurrentTutorialWatch();

// Per tick, on the live view.
void AnnounceTutorialStep();
std::string TutorialDialogText(uint32_t dialog);
// -1 when the text is not one of the tutorial's.
int32_t TutorialStepNumber(const std::string& text);
// The line for a highlight, empty when it marks nothing the mod can name.
std::string TutorialArrowText(const GameRect& rect);

// The last Escape handler: true when this Escape was kept from the game.
bool TutorialEscape();
// Control+H.
void ReadHelpTip();
void ResetTutorialWatch();

// The tutorial's dialog: an object dialog on the live view.
bool IsTutorialDialog(uint32_t window);
bool IsTutorialDialogGroup(const ScreenGroup& group);
// The dialog's unlabelled button, which hides the tutorial text.
bool IsTutorialDialogLabel(const ScreenItem& item);
