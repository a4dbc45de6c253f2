// One fuzz input for the walks of the window tree: a live view and a dialog laid out
// with the fake game kit, damaged as the input says, then walked every way the
// screens walk it. Shared by the fuzz target and the native replay of its corpus.
//
// Input: damage steps of 8 bytes each (at most 64): kind, target, pick, extra, then
// a 32-bit value (little endian). Targets and picks index the laid-out windows and
// their list nodes; see Damage.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/navigation/item_details.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/travel/travel_screens.h"
#include "mod/screens/model/window_walker.h"

namespace window_tree_fuzz {

constexpr size_t kStepBytes = 8;
constexpr size_t kMostSteps = 64;
constexpr uint32_t kMostNewNodes = 512;
// What a walk may take from child lists in one call, as the walks promise.
constexpr uint64_t kMostWindowReads = 2000;

// The game's layout, as this check's own numbers.
constexpr uint32_t kWindowBytes = 1200;
constexpr uint32_t kSentinel = 56;
constexpr uint32_t kCount = 60;
constexpr uint32_t kParent = 68;
constexpr uint32_t kNodeNext = 0;
constexpr uint32_t kNodeWindow = 8;
constexpr uint32_t kManagerActive = 36;

struct Tree {
  uint32_t live = 0;
  uint32_t dialog = 0;
  std::vector<uint32_t> windows;  // the root first
  std::vector<uint32_t> nodes;    // every list node of them
};

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A live view with its view control, a control panel and a roof panel, and over it
// a dialog with a label, buttons, nested panels, a lot button, a family and a check box.
inline Tree LayOut(FakeWindows& w) {
  Tree t;
  t.live = w.NewWindow("cDDDSimsView", w.root());
  w.NewViewControl(t.live, "Monday 8:00");
  w.SetText(w.NewWindow("cTSWinBtn", w.NewControlPanel(t.live, "cWinCamPanel")), "Zoom");
  w.NewRoofPanel(t.live, {"r1_a", "tar1"});
  t.dialog = w.NewWindow("cTSWinDlg", w.root());
  w.SetName(w.NewWindow("cTSWinText", t.dialog), "Quit the game?");
  for (const char* text : {"Yes", "No"}) w.SetText(w.NewWindow("cTSWinBtn", t.dialog), text);
  const uint32_t panel = w.NewWindow("cTSWin", t.dialog);
  w.SetText(w.NewWindow("cTSWinBtn", panel), "Details");
  const uint32_t inner = w.NewWindow("cTSWin", panel);
  w.SetText(w.NewWindow("cTSWinBtn", inner), "More");
  w.NewLotButton(t.dialog, 3, "A lot", 2);
  w.NewWindow("cPickFamilyItem", t.dialog);
  w.NewWindow("cTSWinCheck", inner);
  w.SetActive(t.dialog);
  // Every window the kit placed lies in the root's subtree: collect them breadth first.
  t.windows.push_back(w.root());
  for (size_t i = 0; i < t.windows.size(); ++i) {
    for (uint32_t node : w.ChildNodes(t.windows[i])) {
      t.nodes.push_back(node);
      t.windows.push_back(w.U32(node, kNodeWindow));
    }
  }
  return t;
}

class Damage {
 public:
  Damage(FakeGame& game, FakeWindows& w, Tree& t) : game_(game), w_(w), t_(t) {}

  void Apply(const uint8_t* s) {
    const uint8_t kind = s[0];
    const uint32_t window = t_.windows[s[1] % t_.windows.size()];
    const uint32_t node = t_.nodes[s[1] % t_.nodes.size()];
    const uint8_t pick = s[2];
    const uint8_t extra = s[3];
    const uint32_t value = Load32(s + 4);
    switch (kind % 8) {
      case 0: game_.WriteU32(node + kNodeNext, NodeOrOther(pick, value)); break;
      case 1: game_.WriteU32(node + kNodeWindow, WindowOrOther(pick, value)); break;
      case 2: game_.WriteU32(window + kCount, value); break;
      case 3: game_.WriteU32(window + kParent, WindowOrOther(pick, value)); break;
      case 4: game_.WriteU32(w_.manager() + kManagerActive, WindowOrOther(pick, value)); break;
      case 5: Chain(window, pick, extra, value); break;
      case 6: game_.WriteU32(window + (extra * 4u) % kWindowBytes, value); break;
      default: game_.WriteU32(window + kSentinel, NodeOrOther(pick, value)); break;
    }
  }

 private:
  uint32_t WindowOrOther(uint8_t pick, uint32_t value) {
    switch (pick % 4) {
      case 0: return t_.windows[value % t_.windows.size()];
      case 1: return w_.root();
      case 2: return Unreadable();
      default: return value;
    }
  }
  uint32_t NodeOrOther(uint8_t pick, uint32_t value) {
    switch (pick % 4) {
      case 0: return t_.nodes[value % t_.nodes.size()];
      case 1: return w_.U32(t_.windows[value % t_.windows.size()], kSentinel);
      case 2: return Unreadable();
      default: return value;
    }
  }
  uint32_t Unreadable() {
    if (unreadable_ == 0) unreadable_ = w_.UnreadableAddress();
    return unreadable_;
  }
  // The window's children replaced by a chain of new nodes repeating the laid-out
  // windows from pick on; the last node leads back into the chain at extra/255 of its
  // length, or for 255 to the list's end.
  void Chain(uint32_t window, uint8_t pick, uint8_t extra, uint32_t value) {
    const uint32_t length = 1 + (value & 0xFFFF) % kMostNewNodes;
    if (new_nodes_ + length > kMostNewNodes * 8) return;
    new_nodes_ += length;
    std::vector<uint32_t> windows;
    for (uint32_t i = 0; i < length; ++i) windows.push_back(t_.windows[(pick + i) % t_.windows.size()]);
    const std::vector<uint32_t> chain = w_.NewNodeChain(windows);
    const uint32_t sentinel = w_.U32(window, kSentinel);
    game_.WriteU32(chain.back() + kNodeNext, extra == 255 ? sentinel : chain[extra * length / 255]);
    game_.WriteU32(sentinel + kNodeNext, chain.front());
    game_.WriteU32(window + kCount, value >> 16);
  }

  FakeGame& game_;
  FakeWindows& w_;
  Tree& t_;
  uint32_t unreadable_ = 0;
  uint32_t new_nodes_ = 0;
};

// Empty when every walk kept its bounds, else what broke.
inline std::string CheckWindowTree(const uint8_t* data, size_t size) {
  FakeGame game;
  if (!game.ok()) return "no fake game";
  FakeWindows w(game);
  Tree tree = LayOut(w);
  Damage damage(game, w, tree);
  for (size_t at = 0, steps = 0; at + kStepBytes <= size && steps < kMostSteps; at += kStepBytes, ++steps)
    damage.Apply(data + at);
  if (!w.CountWindowReads()) return "reads cannot be counted";

  std::string broken;
  const auto bounded = [&](const char* what, uint64_t most) {
    if (broken.empty() && w.window_reads() > most)
      broken = std::string(what) + " read " + std::to_string(w.window_reads()) + " windows";
    w.ClearWindowReads();
  };
  const uint32_t top = TopWindow();
  bounded("the current screen", 0);
  for (uint32_t screen : {top, tree.live, tree.dialog}) {
    CollectWindowItems(screen);
    bounded("a screen's walk", kMostWindowReads);
    FirstChildOfClass(screen, "cTSWinBtn", true);
    bounded("a first child", kMostWindowReads);
    FindPeoplePanel(screen);
    bounded("the people panel search", kMostWindowReads);
    IsBuildPanelShown(screen);
    bounded("the build panel search", kMostWindowReads);
    // These read one list of at most 4000 children after their walk.
    LotButtonsLeftToRight(screen);
    bounded("the tab row search", kMostWindowReads + 4000);
    MapLine(screen);
    bounded("the map line", kMostWindowReads);
  }
  for (uint32_t window : tree.windows) TravelScreenOf(window);
  bounded("the travel screen climbs", 0);
  return broken;
}

}  // namespace window_tree_fuzz
