// The cheat console in the fake game: a main window as the root with
// ShowCheatConsole in slot 107, the console (cTSWinTextEdit2) at root +320 and the
// cheat manager at root +324 with its command and help maps in the game's ordered
// map layout, fakes of Run and SetText, and the household's funds on the simulator.
// Literal offsets from the game's documented layouts, never the mod's constants.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"

// A game ordered map: the head node (+4 the root), the nil node the leaves point
// to, and the nodes in key order. Node: +0 left, +4 parent, +8 right, +13 is-nil
// byte, +16 key string, +40 value string.
struct FakeGameMap {
  uint32_t head = 0;
  uint32_t nil = 0;
  std::vector<uint32_t> nodes;
};
// Balanced, from entries already in key order.
FakeGameMap NewFakeGameMap(FakeGame& game, const std::vector<std::pair<std::string, std::string>>& entries);
// Degenerate: every node the right child of the one before (a list as deep as long).
FakeGameMap NewFakeChainMap(FakeGame& game, const std::vector<std::string>& keys);

class FakeCheatConsole {
 public:
  // The console starts hidden and inactive; the rows of the three functions are
  // written and the table checked.
  FakeCheatConsole(FakeGame& game, FakeWindows& windows);

  uint32_t root() const { return root_; }
  uint32_t console() const { return console_; }
  uint32_t manager() const { return manager_; }

  // Command map and help map (entries in key order; help keys may be missing).
  void SetCommands(const std::vector<std::string>& names);
  void SetHelp(const std::vector<std::pair<std::string, std::string>>& help);
  void SetCommandMapHead(uint32_t head) { game_.WriteU32(manager_ + 4, head); }
  void SetHelpMapHead(uint32_t head) { game_.WriteU32(manager_ + 12, head); }

  // Run accepts a text whose first word is one of these, then adds funds_change.
  void Accept(const std::string& name) { accepted_.insert(name); }
  void SetFundsChange(int32_t change) { funds_change_ = change; }
  void SetRunFaults(bool faults) { run_faults_ = faults; }
  const std::vector<std::string>& runs() const { return runs_; }
  const std::vector<std::string>& set_texts() const { return set_texts_; }
  int show_calls() const { return show_calls_; }

  // The simulator at root object +28: funds at +144; +80 holds 1 without a household.
  void SetFunds(int32_t funds);
  int32_t funds() const;
  void SetFundsUnreadable();
  // Slot 107 of the main window holds another function.
  void BreakShowSlot();

 private:
  FakeGame& game_;
  FakeWindows& w_;
  FakeClass main_class_;
  uint32_t root_ = 0;
  uint32_t console_ = 0;
  uint32_t manager_ = 0;
  uint32_t simulator_ = 0;
  std::set<std::string> accepted_;
  int32_t funds_change_ = 0;
  bool run_faults_ = false;
  std::vector<std::string> runs_;
  std::vector<std::string> set_texts_;
  int show_calls_ = 0;
};
