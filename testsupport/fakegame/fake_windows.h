// The fake game's window tree: windows of any class, the window manager, the
// app-active byte, the slider and input functions, and one message handler that
// logs every widget message and plays scripted reactions.
//
// Written from the game's documented window layouts as this kit's own numbers,
// never from the mod's constants, so that a copying mistake in the mod shows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "fakegame/fake_game.h"

struct FakeRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// One widget message as the handler decoded it from the 16 bytes it was handed.
struct FakePress {
  uint32_t window = 0;
  uint32_t message = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t flags = 0;
  bool operator==(const FakePress& o) const {
    return window == o.window && message == o.message && x == o.x && y == o.y && flags == o.flags;
  }
};

// What a window does when it receives a message. The game redraws later, so a
// reaction may wait until the test clock passes delay_ms after the message.
struct FakeReaction {
  enum class Kind : uint8_t { kToggleSelected, kSetText, kShow, kHide, kActivate, kFault, kRun };
  uint32_t message = 7;
  Kind kind = Kind::kToggleSelected;
  std::string text;       // kSetText: the new text (+188)
  uint32_t other = 0;     // kActivate: the window made active
  uint64_t delay_ms = 0;  // 0: at once (a fault is always at once)
  std::function<void()> run;  // kRun: what the game does (refills a page, say)
};

class FakeWindows {
 public:
  // Records the fake image with the mod, places the window manager (with a root
  // window of class cTSWin) and registers the message handler.
  explicit FakeWindows(FakeGame& game);
  // The mod's clock is fixed while the tree lives, and put back to the system's after.
  ~FakeWindows();
  FakeWindows(const FakeWindows&) = delete;
  FakeWindows& operator=(const FakeWindows&) = delete;

  // The class's records, made on first use: with the default bases
  // (ProductButton, cWinLotBtn, cWinVitaBtn and cPickFamilyItem derive from
  // cTSWinBtn, every other class from cTSWin), or with the test's own.
  FakeClass Class(const std::string& name);
  FakeClass Class(const std::string& name, const std::vector<std::string>& bases);
  static std::vector<std::string> DefaultBases(const std::string& name);

  // A window appended to the parent's child list (none for parent 0): shown,
  // enabled (flags 3, enabled byte 1), an empty child list.
  uint32_t NewWindow(const std::string& class_name, uint32_t parent = 0);
  uint32_t NewWindowOf(const FakeClass& cls, uint32_t parent = 0);
  void AddChild(uint32_t parent, uint32_t child);
  // A list node whose window pointer is 0.
  void AddNullChildNode(uint32_t parent);
  std::vector<uint32_t> ChildNodes(uint32_t window) const;

  // The common fields.
  void SetRect(uint32_t window, FakeRect rect);
  void SetParent(uint32_t window, uint32_t parent);
  void SetName(uint32_t window, const std::string& bytes);
  void SetText(uint32_t window, const std::string& bytes);
  void SetFlags(uint32_t window, uint32_t flags);
  void SetShown(uint32_t window, bool shown);
  void SetEnabledByte(uint32_t window, uint8_t value);
  void SetSelected(uint32_t window, bool selected);
  void SetStyle(uint32_t window, int32_t style);
  // Any field.
  void SetU32(uint32_t window, uint32_t offset, uint32_t value);
  void SetU8(uint32_t window, uint32_t offset, uint8_t value);
  void SetString(uint32_t window, uint32_t offset, const std::string& bytes);
  uint32_t U32(uint32_t window, uint32_t offset) const;

  // Counting the mod's reads of a window from a child list (a read of a list node's
  // window pointer), to bound the work of a call; false when reads cannot be
  // observed. One tree counts at a time; its end stops the counting.
  bool CountWindowReads();
  void StopCountingWindowReads();
  uint64_t window_reads() const { return window_reads_; }
  void ClearWindowReads() { window_reads_ = 0; }

  // Damage.
  void SetChildCount(uint32_t window, uint32_t count);
  // The last node's next points back to the node at this index (0 = the first).
  void LoopChildList(uint32_t window, size_t to_index);
  // List nodes for the windows in no window's list, each node's next the one after
  // it and the last one's 0: a test splices them into a list as damage.
  std::vector<uint32_t> NewNodeChain(const std::vector<uint32_t>& windows);
  // A window (appended to the parent) whose memory is then made unreadable.
  uint32_t NewFreedWindow(const std::string& class_name, uint32_t parent = 0);
  // An address whose page cannot be read.
  uint32_t UnreadableAddress();

  // Per-class builders.
  uint32_t NewSlider(uint32_t parent, int32_t minimum, int32_t maximum, int32_t value);
  uint32_t NewTextEdit(uint32_t parent, const std::string& bytes, int32_t caret = 0);
  struct RoofPanel {
    uint32_t panel = 0;
    std::vector<uint32_t> buttons;
    uint32_t names = 0;  // the array of texture name strings
  };
  RoofPanel NewRoofPanel(uint32_t parent, const std::vector<std::string>& textures);
  uint32_t NewBudgetRow(uint32_t parent, const std::string& first, const std::string& second,
                        const std::string& templ, const std::string& value);
  struct ViewControl {
    uint32_t window = 0;
    uint32_t modes[5] = {};  // the first opens the live panel
    uint32_t status = 0;
    uint32_t floor_up = 0;
    uint32_t floor_down = 0;
    uint32_t pause = 0;
    uint32_t speeds[3] = {};
    uint32_t extra = 0;
  };
  ViewControl NewViewControl(uint32_t parent, const std::string& clock = "");
  // A cWinCPanel child of the screen holding one window of panel_class; returns that window.
  uint32_t NewControlPanel(uint32_t screen, const std::string& panel_class, bool panel_shown = true,
                           bool child_shown = true);
  uint32_t NewPieMenu(uint32_t parent, const std::vector<std::string>& entries);
  uint32_t NewLotButton(uint32_t parent, int32_t lot_id, const std::string& name = "", int32_t kinds = 0);
  uint32_t NewMagicBook(uint32_t parent, bool shows_recipes);

  // The window manager and the app-active byte.
  uint32_t manager() const { return manager_; }
  uint32_t root() const { return root_; }
  void SetActive(uint32_t window);
  void SetRoot(uint32_t window);
  uint8_t AppActiveByte() const;

  // cTSWinSlider::SetValue in slot 101 of cTSWinSlider: stores the value clamped to
  // the slider's range. Writes its first bytes too (check the rows to match it).
  void InstallSliderSetValue();
  int set_value_calls() const { return set_value_calls_; }
  // cTSWinMgr::SetInput.
  enum class InputAnswer : uint8_t { kActivate, kDecline, kFault };
  void InstallSetInput(InputAnswer answer);
  int set_input_calls() const { return set_input_calls_; }
  // The rows of both functions checked against the fake image (logs their lines).
  void CheckRows();

  // The press log and the reactions.
  const std::vector<FakePress>& presses() const { return presses_; }
  void ClearPresses() { presses_.clear(); }
  void React(uint32_t window, const FakeReaction& reaction);
  // Reactions fall due on the mod's clock (NowMs), as the navigator sees time.
  // AdvanceClock sets that clock ms later and applies what fell due; a test that
  // sets the clock itself calls ApplyDueReactions.
  void AdvanceClock(uint64_t ms);
  void ApplyDueReactions();
  uint64_t now() const;
  // The message handler's address (slot 0 of every window class).
  uint32_t handler() const { return handler_; }

 private:
  struct Pending {
    uint64_t due;
    uint32_t window;
    FakeReaction reaction;
  };
  uint32_t HandleMessage(const GameCall& call);
  void Apply(uint32_t window, const FakeReaction& reaction);
  uint32_t PlaceWindow(uint32_t object, const FakeClass& cls, uint32_t parent);
  uint32_t ButtonAt(uint32_t window, uint32_t offset);

  FakeGame& game_;
  std::map<std::string, FakeClass> classes_;
  std::map<uint32_t, std::vector<uint32_t>> nodes_;  // window -> its list nodes in order
  std::unordered_set<uint32_t> node_windows_;         // the window field of every list node
  uint64_t window_reads_ = 0;
  std::multimap<uint32_t, FakeReaction> reactions_;
  std::vector<Pending> pending_;
  std::vector<FakePress> presses_;
  uint32_t handler_ = 0;
  uint32_t manager_ = 0;
  uint32_t root_ = 0;
  int set_value_calls_ = 0;
  int set_input_calls_ = 0;
  InputAnswer input_answer_ = InputAnswer::kActivate;
};
