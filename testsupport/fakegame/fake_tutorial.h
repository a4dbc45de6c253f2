// The game's tutorial in the fake game: its dialog on the live view (a
// cTSObjectDialog whose cWinTextWrap and cTSWinText children carry the step's text in
// their names), the highlight (a cTSWinTutorialHighlight child of the root window),
// the help-tip icon (cTutorialIcon), the tutorial object (definition "Tutorial" with
// its STR# set 301) and the help-tip flag from the object kit, and the game's
// ScreenToWorld as a fake behind a hook marked live.
//
// Written from the game's documented layouts, not from the mod's constants.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"

// One text window of the dialog: its class and its name bytes.
struct FakeTutorialPart {
  std::string game_class;
  std::string name;
};

// One call of the fake ScreenToWorld: the screen point unpacked from its argument.
struct FakeScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const FakeScreenPoint& o) const { return x == o.x && y == o.y; }
  bool operator<(const FakeScreenPoint& o) const { return x != o.x ? x < o.x : y < o.y; }
};

class FakeTutorial {
 public:
  FakeTutorial(FakeWindows& windows, FakeObjects& objects);
  // Takes the fake ScreenToWorld out of the hook state again.
  ~FakeTutorial();
  FakeTutorial(const FakeTutorial&) = delete;
  FakeTutorial& operator=(const FakeTutorial&) = delete;

  // The dialog as a child of the live view, its text windows in order.
  uint32_t Dialog(uint32_t live_view, const std::vector<FakeTutorialPart>& parts);
  // A new text in the dialog's first text window.
  void SetDialogText(uint32_t dialog, const std::string& name);
  uint32_t Highlight(FakeRect rect);
  uint32_t Icon(uint32_t live_view);

  // The tutorial object at the end of the object vector, with its texts.
  uint32_t StartTutorial(const std::vector<std::string>& texts);
  void EndTutorial();
  void SetHelpTip(bool waiting) { objects_.SetHelpTip(waiting ? 1 : 0); }

  // ScreenToWorld: the hook is marked live with this fake as its trampoline. A
  // screen point listed answers 1 with its view position (sixteenths of a tile);
  // any other answers 0.
  void InstallScreenToWorld();
  void MapPoint(FakeScreenPoint screen, FakeScreenPoint view) { points_[screen] = view; }
  void ClearPoints() { points_.clear(); }
  const std::vector<FakeScreenPoint>& screen_calls() const { return calls_; }

 private:
  static int32_t ScreenToWorld(uintptr_t tile, uintptr_t point, uint32_t third);

  FakeWindows& w_;
  FakeObjects& objects_;
  uint32_t tutorial_ = 0;
  std::map<uint32_t, std::vector<uint32_t>> parts_;  // dialog -> its text windows
  std::map<FakeScreenPoint, FakeScreenPoint> points_;
  std::vector<FakeScreenPoint> calls_;
};
