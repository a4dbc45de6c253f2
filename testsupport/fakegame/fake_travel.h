// The neighbourhood and the travel screens in the fake game: travel screens with
// their tab arrays and filter ints, the neighbourhood window, lot buttons nested in
// plain windows, the lot-state array [[0xA67044] +36] +384/+388, and the lot card
// popup [0xA65324] with a fake cWinLotPopup::Fill that lays out a scripted card
// through the mod's own text-capture detour.
//
// Written from the game's documented layouts as this kit's own numbers, never from
// the mod's constants.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"

struct FakeTab {
  std::string text;
  int32_t left = 0;
};

struct FakeTravelScreen {
  uint32_t window = 0;
  std::vector<uint32_t> tabs;  // in tab array order
};

struct FakeFillCall {
  uint32_t popup = 0;
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t third = 0;
};

class FakeTravel {
 public:
  FakeTravel(FakeGame& game, FakeWindows& windows);
  // Puts the text-capture hook back as a fresh load has it.
  ~FakeTravel();
  FakeTravel(const FakeTravel&) = delete;
  FakeTravel& operator=(const FakeTravel&) = delete;

  // A window of a travel screen class (cWinStudiotown, cWinMagicland, cWinVacation,
  // cWinDowntown) whose tab array holds its tab buttons (children of the screen, at
  // their left edges) and whose filter int holds filter. Any other class gets no
  // tab array and its filter at the neighbourhood's default place.
  FakeTravelScreen NewTravelScreen(const std::string& class_name, uint32_t parent, const std::vector<FakeTab>& tabs,
                                   uint32_t filter = 0);
  static uint32_t TabArrayOffset(const std::string& class_name);  // 0: none
  static uint32_t FilterOffset(const std::string& class_name);
  void SetFilter(uint32_t screen, const std::string& class_name, uint32_t filter);
  // The neighbourhood window; not_travel sets its byte +389.
  uint32_t NewNeighborhood(uint32_t parent, bool not_travel);
  // A chain of plain windows below parent; returns the deepest (parent for 0).
  uint32_t NewNest(uint32_t parent, int levels);
  // A labelled button (cTSWinBtn) at a left edge.
  uint32_t NewTab(uint32_t parent, const std::string& text, int32_t left);

  // The lot-state array: pairs {lot id, state} in a fresh array, or raw bounds.
  uint32_t SetLotStates(const std::vector<std::pair<int32_t, int32_t>>& pairs);
  void SetLotStateBounds(uint32_t begin, uint32_t end);
  // The pairs laid out so that the page after them cannot be read, and the last
  // `unreadable` pairs lie on it.
  uint32_t SetLotStatesBeforeUnreadablePage(const std::vector<std::pair<int32_t, int32_t>>& pairs, int unreadable);
  uint32_t lot_state_holder() const { return holder_; }

  // The popup window [0xA65324], of class cWinLotPopup unless told otherwise.
  uint32_t InstallLotPopup(const std::string& class_name = "cWinLotPopup");
  // The Fill function's first bytes as the game's row expects them, or others;
  // then the rows are checked.
  void SetFillRowMatched(bool matched);
  // The text-capture hook live with a fake cTSFont::CountLines, or not hooked.
  void SetTextCaptureLive(bool live);
  // What Fill lays out (in the game's code page), and whether it then faults.
  void ScriptCard(const std::string& text, bool fault_after_layout = false);
  // The card laid out for one lot button instead.
  void ScriptCardFor(uint32_t lot_button, const std::string& text);
  // Fill lays out nothing at all and returns.
  void ScriptNoCard();
  const std::vector<FakeFillCall>& fill_calls() const { return fill_calls_; }

 private:
  uint32_t Holder();

  FakeGame& game_;
  FakeWindows& w_;
  uint32_t holder_ = 0;
  std::string card_;
  std::map<uint32_t, std::string> cards_;  // by lot button
  bool lays_out_ = true;
  bool fault_after_ = false;
  std::vector<FakeFillCall> fill_calls_;
};
