/*
 * Fakes the cheat console. The constructor makes a main window as the window root, with a hidden
 * text edit at +320 and a cheat manager at +324, and puts a simulator at the game root's +28. It
 * points slot 107 of the main window's class at the show function and installs fakes for the show,
 * run and set-text functions, then writes their signature rows and checks them. NewFakeGameMap
 * builds balanced command and help maps in the game's node layout, and NewFakeChainMap builds a
 * right-leaning chain; their heads go into the manager. Run records each text, accepts it by its
 * first word, then changes the funds at simulator +144.
 */
#include "fakegame/fake_cheat_console.h"

#include <functional>

#include "fakegame/fake_lot.h"
#include "mod/core/game_access/signatures.h"

namespace {

constexpr uint32_t kShowCheatConsole = 0x6F0C50;
constexpr uint32_t kRun = 0x6E67D0;
constexpr uint32_t kSetText = 0x6FFD40;
constexpr int kShowRow = 86;
constexpr int kRunRow = 87;
constexpr int kSetTextRow = 89;
constexpr uint32_t kNodeBytes = 64;

// Up to 15 bytes are stored inline with capacity 15. A longer string gets a separate text whose
// capacity equals its size, so a 20-byte key gets size 20 and capacity 20.
void PlaceString(FakeGame& game, uint32_t address, const std::string& text) {
  const uint32_t size = static_cast<uint32_t>(text.size());
  if (size <= 15)
    game.PlaceStringRecord(address, {size, 15, text, 0});
  else
    game.PlaceStringRecord(address, {size, size, "", game.NewText(text)});
}

// Every node starts as a leaf, with left and right pointing at nil; the caller writes the parent
// at +4.
uint32_t NewNode(FakeGame& game, uint32_t nil, const std::string& key, const std::string& value) {
  const uint32_t node = game.Alloc(kNodeBytes);
  game.WriteU32(node + 0, nil);
  game.WriteU32(node + 8, nil);
  PlaceString(game, node + 16, key);
  PlaceString(game, node + 40, value);
  return node;
}

// Both head and nil get 1 in the byte at +13. The root at head +4 is written afterwards by the
// builder.
FakeGameMap NewHead(FakeGame& game) {
  FakeGameMap map;
  map.head = game.Alloc(kNodeBytes);
  map.nil = game.Alloc(kNodeBytes);
  game.WriteU8(map.head + 13, 1);
  game.WriteU8(map.nil + 13, 1);
  return map;
}

}  // namespace

FakeGameMap NewFakeGameMap(FakeGame& game, const std::vector<std::pair<std::string, std::string>>& entries) {
  FakeGameMap map = NewHead(game);
  for (const auto& entry : entries) map.nodes.push_back(NewNode(game, map.nil, entry.first, entry.second));
  // build takes the middle of [lo, hi) as the subtree root and recurses on both halves, and an
  // empty range returns nil. For a, b, c, d: c is the root, b is its left child with a below it,
  // and d is its right child. Entries must already be in key order, because nothing sorts them.
  std::function<uint32_t(size_t, size_t, uint32_t)> build = [&](size_t lo, size_t hi, uint32_t parent) -> uint32_t {
    if (lo >= hi) return map.nil;
    const size_t mid = lo + (hi - lo) / 2;
    const uint32_t node = map.nodes[mid];
    game.WriteU32(node + 4, parent);
    game.WriteU32(node + 0, build(lo, mid, node));
    game.WriteU32(node + 8, build(mid + 1, hi, node));
    return node;
  };
  // The root's parent is the head. With no entries, build returns nil, so the head's +4 points at
  // nil.
  game.WriteU32(map.head + 4, build(0, map.nodes.size(), map.head));
  return map;
}

// Each key becomes the right child of the one before, so n keys give depth n. The first key hangs
// directly from head +4, and all values are empty.
FakeGameMap NewFakeChainMap(FakeGame& game, const std::vector<std::string>& keys) {
  FakeGameMap map = NewHead(game);
  uint32_t parent = map.head;
  for (const std::string& key : keys) {
    const uint32_t node = NewNode(game, map.nil, key, "");
    game.WriteU32(node + 4, parent);
    if (parent == map.head)
      game.WriteU32(map.head + 4, node);
    else
      game.WriteU32(parent + 8, node);
    map.nodes.push_back(node);
    parent = node;
  }
  return map;
}

FakeCheatConsole::FakeCheatConsole(FakeGame& game, FakeWindows& windows) : game_(game), w_(windows) {
  main_class_ = w_.Class("cTSMainWindowW95");
  root_ = w_.NewWindowOf(main_class_);
  w_.SetRoot(root_);
  console_ = w_.NewTextEdit(root_, "");
  w_.SetShown(console_, false);
  manager_ = game_.NewObject(w_.Class("cTSCheatCodeManager", {}), 64);
  w_.SetU32(root_, 320, console_);
  w_.SetU32(root_, 324, manager_);
  simulator_ = game_.NewObject(w_.Class("cSimulator", {}), 256);
  game_.WriteU32(FakeGameRoot(game_) + 28, simulator_);

  // Slot 107 holds the rebased show function, so a call through the main window's table reaches
  // the fake below.
  game_.SetSlot(main_class_, 107, FakeGame::Rebase(kShowCheatConsole));
  game_.OnGameCall(kShowCheatConsole, [this](const GameCall& call) -> uint32_t {
    ++show_calls_;
    // Only a single argument of 1 shows and activates the console; every other call is just
    // counted.
    if (call.count == 1 && call.args[0] == 1) {
      w_.SetShown(console_, true);
      w_.SetActive(console_);
    }
    return 0;
  });
  game_.OnGameCall(kRun, [this](const GameCall& call) -> uint32_t {
    const std::string text = reinterpret_cast<const char*>(call.args[0]);
    runs_.push_back(text);
    // The text is recorded before the optional fault, so runs() also lists a faulting call.
    if (run_faults_) FakeGame::Fault();
    // Acceptance goes by the first word: "money 500" is checked as "money". A text without a space
    // is checked whole, since substr up to npos takes all of it. A refusal leaves the funds alone
    // and returns a value whose low byte is 0.
    if (accepted_.count(text.substr(0, text.find(' '))) == 0) return 0xFFFFFF00;  // a refusal in the low byte
    SetFunds(funds() + funds_change_);
    return 1;
  });
  game_.OnGameCall(kSetText, [this](const GameCall& call) -> uint32_t {
    const std::string text = reinterpret_cast<const char*>(call.args[0]);
    set_texts_.push_back(text);
    // Besides recording the text, the fake writes it into the calling window's string at +312.
    w_.SetString(static_cast<uint32_t>(call.self), 312, text);
    return 0;
  });
  // The three rows are written before CheckSignatures, so the check over the image base finds
  // them.
  for (int row : {kShowRow, kRunRow, kSetTextRow}) game_.WriteSignature(row);
  CheckSignatures(kFakeImageBase);
}

void FakeCheatConsole::SetCommands(const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& name : names) entries.emplace_back(name, "");
  SetCommandMapHead(NewFakeGameMap(game_, entries).head);
}

void FakeCheatConsole::SetHelp(const std::vector<std::pair<std::string, std::string>>& help) {
  SetHelpMapHead(NewFakeGameMap(game_, help).head);
}

void FakeCheatConsole::SetFunds(int32_t funds) { game_.WriteU32(simulator_ + 144, static_cast<uint32_t>(funds)); }

int32_t FakeCheatConsole::funds() const { return static_cast<int32_t>(game_.ReadU32(simulator_ + 144)); }

// Only root +28 changes to an unreadable address. SetFunds and funds() still go through the stored
// simulator_.
void FakeCheatConsole::SetFundsUnreadable() { game_.WriteU32(FakeGameRoot(game_) + 28, w_.UnreadableAddress()); }

// Slot 107 gets a new function address in place of the show function.
void FakeCheatConsole::BreakShowSlot() { game_.SetSlot(main_class_, 107, game_.NewFunctionAddress()); }
