/*
 * Builds the window tree of a fake game in fake memory and records, as a test's window handler,
 * every message the tree receives. Window objects are fixed-size blocks placed at the game's field
 * offsets. Each window has a circular child list with a sentinel node, mirrored in nodes_ so tests
 * can damage it on purpose. One handler address sits in slot 0 of every class, so each message
 * reaches HandleMessage, which logs it and applies scripted reactions. A reaction runs at once or
 * waits in pending_ until AdvanceClock or ApplyDueReactions finds it due on the frozen test clock.
 */
#include "fakegame/fake_windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fakegame/fake_memory.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"

namespace {

// The game's window layout, bytes from the object's start.
constexpr uint32_t kWindowBytes = 1200;  // covers the largest field read (+1130)
constexpr uint32_t kRect = 12;
constexpr uint32_t kSentinel = 56;
constexpr uint32_t kCount = 60;
constexpr uint32_t kParent = 68;
constexpr uint32_t kName = 80;
constexpr uint32_t kText = 188;
constexpr uint32_t kFlags = 244;
constexpr uint32_t kEnabledByte = 440;
constexpr uint32_t kSelected = 304;
constexpr uint32_t kStyle = 328;
// A list node: next, previous (the kit's own bookkeeping), window.
constexpr uint32_t kNodeBytes = 12;
constexpr uint32_t kNodeNext = 0;
constexpr uint32_t kNodePrev = 4;
constexpr uint32_t kNodeWindow = 8;

constexpr int kWindowSlots = 160;  // the pie menu's EndModal is slot 147
constexpr uint32_t kPage = 4096;

constexpr uint32_t kManagerGlobal = 0xA7F484;
constexpr uint32_t kManagerActive = 36;
constexpr uint32_t kManagerRoot = 44;
constexpr uint32_t kAppActiveGlobal = 0xA52074;

constexpr uint32_t kSetValueFunction = 0x707120;
constexpr int kSetValueSlot = 101;  // byte 404 of the table
constexpr uint32_t kSetInputFunction = 0x6DBED0;

// The game's string in both forms: inline up to 15 bytes, else through a pointer.
void PlaceGameString(FakeGame& game, uint32_t address, const std::string& bytes) {
  FakeStringLayout layout;
  layout.size = static_cast<uint32_t>(bytes.size());
  if (bytes.size() <= 15) {
    layout.inline_text = bytes;
  } else {
    // Only longer strings get here: size | 15 sets the low four bits, so a 20-byte string gets
    // capacity 31, never below its size.
    layout.capacity = layout.size | 15;
    layout.text_pointer = game.NewText(bytes);
  }
  game.PlaceStringRecord(address, layout);
}

int32_t ReadInt(const uint8_t* bytes) {
  // Assembles four little-endian bytes; the top byte is widened to unsigned before the 24-bit
  // shift, so 01 00 00 80 gives 0x80000001, read back as -2147483647.
  return static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

}  // namespace

FakeWindows::FakeWindows(FakeGame& game) : game_(game) {
  // The clock stands still until a test moves it, so a reaction falls due exactly.
  SetClockForTests(NowMs());
  RecordGameImage(kFakeImageBase);
  // One fake function address serves every window class, because Class puts it in slot 0 of each
  // class it defines.
  handler_ = game_.NewFunctionAddress();
  game_.OnCall(handler_, [this](const GameCall& call) { return HandleMessage(call); });
  // The manager's 64 bytes hold both fields this kit writes: the active window at +36 and the root
  // at +44.
  manager_ = game_.NewObject(Class("cTSWinMgr", {}), 64);
  game_.SetGlobal(kManagerGlobal, manager_);
  // The root is placed with no parent, then stored in the manager, so the tree has a top before
  // any test adds windows.
  root_ = NewWindow("cTSWin");
  SetRoot(root_);
}

std::vector<std::string> FakeWindows::DefaultBases(const std::string& name) {
  if (name == "cTSWin") return {};
  if (name == "cTSWinBtn") return {"cTSWin"};
  // Bases are listed from the direct base outward, ending at cTSWin.
  if (name == "ProductButton" || name == "cWinLotBtn" || name == "cWinVitaBtn" || name == "cPickFamilyItem")
    return {"cTSWinBtn", "cTSWin"};
  return {"cTSWin"};
}

FakeClass FakeWindows::Class(const std::string& name) { return Class(name, DefaultBases(name)); }

FakeClass FakeWindows::Class(const std::string& name, const std::vector<std::string>& bases) {
  // Classes are cached by name: a later call returns the first record even when it passes other
  // bases, and every window of that name shares one vtable.
  const auto found = classes_.find(name);
  if (found != classes_.end()) return found->second;
  FakeClass cls = game_.DefineClass({name, bases, kWindowSlots});
  game_.SetSlot(cls, 0, handler_);
  classes_[name] = cls;
  return cls;
}

uint32_t FakeWindows::PlaceWindow(uint32_t object, const FakeClass& cls, uint32_t parent) {
  game_.WriteU32(object, cls.vtable);
  // An empty list is a lone sentinel whose next and previous both point to itself, so a walk that
  // starts at the sentinel stops right away.
  const uint32_t sentinel = game_.Alloc(kNodeBytes);
  game_.WriteU32(sentinel + kNodeNext, sentinel);
  game_.WriteU32(sentinel + kNodePrev, sentinel);
  game_.WriteU32(object + kSentinel, sentinel);
  game_.WriteU32(object + kFlags, 3);
  game_.WriteU8(object + kEnabledByte, 1);
  SetName(object, "");
  SetText(object, "");
  // Creates an empty entry so ChildNodes and LoopChildList know the window even before it has
  // children.
  nodes_[object];
  if (parent != 0) AddChild(parent, object);
  return object;
}

uint32_t FakeWindows::NewWindow(const std::string& class_name, uint32_t parent) {
  return NewWindowOf(Class(class_name), parent);
}

uint32_t FakeWindows::NewWindowOf(const FakeClass& cls, uint32_t parent) {
  return PlaceWindow(game_.Alloc(kWindowBytes), cls, parent);
}

void FakeWindows::AddChild(uint32_t parent, uint32_t child) {
  // Appends at the tail, just before the sentinel. In an empty list, last is the sentinel itself,
  // so the next write sets the sentinel's next to the new node.
  const uint32_t sentinel = game_.ReadU32(parent + kSentinel);
  const uint32_t last = game_.ReadU32(sentinel + kNodePrev);
  const uint32_t node = game_.Alloc(kNodeBytes);
  game_.WriteU32(node + kNodeNext, sentinel);
  game_.WriteU32(node + kNodePrev, last);
  game_.WriteU32(node + kNodeWindow, child);
  game_.WriteU32(last + kNodeNext, node);
  game_.WriteU32(sentinel + kNodePrev, node);
  // Read-modify-write, so a count already damaged by SetChildCount stays off by the same amount.
  game_.WriteU32(parent + kCount, game_.ReadU32(parent + kCount) + 1);
  nodes_[parent].push_back(node);
  // Stores the address of the node's window field, the only address CountWindowReads counts.
  node_windows_.insert(node + kNodeWindow);
  // A null node, from AddNullChildNode, has no window to point back at its parent.
  if (child != 0) game_.WriteU32(child + kParent, parent);
}

namespace {
// The read observer captures nothing, so it reaches the counting tree through this pointer. This
// is why only one tree can count at a time.
FakeWindows* g_counting = nullptr;
}  // namespace

bool FakeWindows::CountWindowReads() {
  window_reads_ = 0;
  g_counting = this;
  const bool observed = ObserveFakeMemoryReads([](uint32_t address, size_t count) {
    // Only 4-byte reads of a known node's window field count, so reads of next and previous
    // pointers, flags or other fields are ignored.
    if (count == 4 && g_counting->node_windows_.count(address) != 0) ++g_counting->window_reads_;
  });
  if (!observed) g_counting = nullptr;
  return observed;
}

void FakeWindows::StopCountingWindowReads() {
  // Another tree's call or destructor leaves the counting tree's observer in place.
  if (g_counting != this) return;
  ObserveFakeMemoryReads(nullptr);
  g_counting = nullptr;
}

void FakeWindows::AddNullChildNode(uint32_t parent) { AddChild(parent, 0); }

std::vector<uint32_t> FakeWindows::ChildNodes(uint32_t window) const {
  const auto found = nodes_.find(window);
  return found == nodes_.end() ? std::vector<uint32_t>() : found->second;
}

void FakeWindows::SetRect(uint32_t window, FakeRect rect) {
  game_.WriteU32(window + kRect, static_cast<uint32_t>(rect.left));
  game_.WriteU32(window + kRect + 4, static_cast<uint32_t>(rect.top));
  game_.WriteU32(window + kRect + 8, static_cast<uint32_t>(rect.right));
  game_.WriteU32(window + kRect + 12, static_cast<uint32_t>(rect.bottom));
}

void FakeWindows::SetParent(uint32_t window, uint32_t parent) { game_.WriteU32(window + kParent, parent); }
void FakeWindows::SetName(uint32_t window, const std::string& bytes) { SetString(window, kName, bytes); }
void FakeWindows::SetText(uint32_t window, const std::string& bytes) { SetString(window, kText, bytes); }
void FakeWindows::SetFlags(uint32_t window, uint32_t flags) { game_.WriteU32(window + kFlags, flags); }

void FakeWindows::SetShown(uint32_t window, bool shown) {
  const uint32_t flags = game_.ReadU32(window + kFlags);
  // Bit 0 is the shown bit and the other bits are kept: hiding a new window turns flags 3 into 2.
  SetFlags(window, shown ? flags | 1u : flags & ~1u);
}

void FakeWindows::SetEnabledByte(uint32_t window, uint8_t value) { game_.WriteU8(window + kEnabledByte, value); }
void FakeWindows::SetSelected(uint32_t window, bool selected) { game_.WriteU32(window + kSelected, selected ? 1 : 0); }
void FakeWindows::SetStyle(uint32_t window, int32_t style) {
  game_.WriteU32(window + kStyle, static_cast<uint32_t>(style));
}
void FakeWindows::SetU32(uint32_t window, uint32_t offset, uint32_t value) { game_.WriteU32(window + offset, value); }
void FakeWindows::SetU8(uint32_t window, uint32_t offset, uint8_t value) { game_.WriteU8(window + offset, value); }
uint32_t FakeWindows::U32(uint32_t window, uint32_t offset) const { return game_.ReadU32(window + offset); }

void FakeWindows::SetString(uint32_t window, uint32_t offset, const std::string& bytes) {
  PlaceGameString(game_, window + offset, bytes);
}

void FakeWindows::SetChildCount(uint32_t window, uint32_t count) { game_.WriteU32(window + kCount, count); }

void FakeWindows::LoopChildList(uint32_t window, size_t to_index) {
  // at() throws for a window never placed. Once looped, a walk that follows next never gets back
  // to the sentinel.
  const std::vector<uint32_t>& nodes = nodes_.at(window);
  game_.WriteU32(nodes.back() + kNodeNext, nodes.at(to_index));
}

std::vector<uint32_t> FakeWindows::NewNodeChain(const std::vector<uint32_t>& windows) {
  std::vector<uint32_t> nodes;
  for (uint32_t window : windows) {
    const uint32_t node = game_.Alloc(kNodeBytes);
    game_.WriteU32(node + kNodeWindow, window);
    // Only next links are written: no node's previous is set, and no sentinel reaches the chain
    // until a test splices it in.
    if (!nodes.empty()) game_.WriteU32(nodes.back() + kNodeNext, node);
    node_windows_.insert(node + kNodeWindow);
    nodes.push_back(node);
  }
  return nodes;
}

uint32_t FakeWindows::UnreadableAddress() {
  const uint32_t block = game_.Alloc(2 * kPage);
  // Rounds up to the next page boundary. Two pages guarantee that a whole aligned page lies inside
  // the block: block 0x10010 gives page 0x11000, and 0x11000 + 4096 is within 0x10010 + 8192.
  const uint32_t page = (block + kPage - 1) & ~(kPage - 1);
  game_.Protect(page, kPage, PageAccess::kNone);
  return page;
}

uint32_t FakeWindows::NewFreedWindow(const std::string& class_name, uint32_t parent) {
  const uint32_t block = game_.Alloc(2 * kPage);
  const uint32_t page = (block + kPage - 1) & ~(kPage - 1);
  // The window is fully written before its page is protected. Its sentinel node is allocated
  // elsewhere, and the parent's node that points to it stays readable.
  const uint32_t window = PlaceWindow(page, Class(class_name), parent);
  game_.Protect(page, kPage, PageAccess::kNone);
  return window;
}

uint32_t FakeWindows::NewSlider(uint32_t parent, int32_t minimum, int32_t maximum, int32_t value) {
  const uint32_t slider = NewWindow("cTSWinSlider", parent);
  // The SetValue handler below reads minimum, maximum and value at these same three offsets.
  SetU32(slider, 300, static_cast<uint32_t>(minimum));
  SetU32(slider, 304, static_cast<uint32_t>(maximum));
  SetU32(slider, 308, static_cast<uint32_t>(value));
  return slider;
}

uint32_t FakeWindows::NewTextEdit(uint32_t parent, const std::string& bytes, int32_t caret) {
  const uint32_t field = NewWindow("cTSWinTextEdit2", parent);
  SetU32(field, 296, static_cast<uint32_t>(caret));
  SetString(field, 312, bytes);
  return field;
}

FakeWindows::RoofPanel FakeWindows::NewRoofPanel(uint32_t parent, const std::vector<std::string>& textures) {
  RoofPanel roof;
  roof.panel = NewWindow("cWinRoofPanel", parent);
  const uint32_t count = static_cast<uint32_t>(textures.size());
  // Four extra bytes, and 24 more for the names, keep the allocations non-empty when there are no
  // textures. Three textures give begin at array and end at array + 12.
  const uint32_t array = game_.Alloc(4 * count + 4);
  roof.names = game_.Alloc(24 * count + 24);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t button = NewWindow("cTSWinBtn", roof.panel);
    roof.buttons.push_back(button);
    game_.WriteU32(array + 4 * i, button);
    PlaceGameString(game_, roof.names + 24 * i, textures[i]);
  }
  SetU32(roof.panel, 320, array);
  // The end pointer is one past the last button pointer.
  SetU32(roof.panel, 324, array + 4 * count);
  SetU32(roof.panel, 332, roof.names);
  return roof;
}

uint32_t FakeWindows::NewBudgetRow(uint32_t parent, const std::string& first, const std::string& second,
                                   const std::string& templ, const std::string& value) {
  const uint32_t row = NewWindow("cWinBudgetRow", parent);
  SetString(row, 328, first);
  SetString(row, 352, second);
  SetString(row, 380, templ);
  SetString(row, 404, value);
  return row;
}

uint32_t FakeWindows::ButtonAt(uint32_t window, uint32_t offset) {
  const uint32_t button = NewWindow("cTSWinBtn", window);
  // The button is both a child in the list and a pointer stored at the given offset of the owning
  // window.
  SetU32(window, offset, button);
  return button;
}

FakeWindows::ViewControl FakeWindows::NewViewControl(uint32_t parent, const std::string& clock) {
  ViewControl v;
  v.window = NewWindow("cWinViewControl", parent);
  SetString(v.window, 460, clock);
  // Mode buttons go to offsets 340, 344, 348, 352 and 356; the speeds below go to 380, 384 and
  // 388.
  for (uint32_t i = 0; i < 5; ++i) v.modes[i] = ButtonAt(v.window, 340 + 4 * i);
  v.status = ButtonAt(v.window, 360);
  v.floor_up = ButtonAt(v.window, 364);
  v.floor_down = ButtonAt(v.window, 368);
  v.pause = ButtonAt(v.window, 376);
  for (uint32_t i = 0; i < 3; ++i) v.speeds[i] = ButtonAt(v.window, 380 + 4 * i);
  v.extra = ButtonAt(v.window, 604);
  return v;
}

uint32_t FakeWindows::NewControlPanel(uint32_t screen, const std::string& panel_class, bool panel_shown,
                                      bool child_shown) {
  const uint32_t panel = NewWindow("cWinCPanel", screen);
  SetShown(panel, panel_shown);
  // The returned window is the inner one, so its class and visibility are separate from the
  // panel's.
  const uint32_t child = NewWindow(panel_class, panel);
  SetShown(child, child_shown);
  return child;
}

uint32_t FakeWindows::NewPieMenu(uint32_t parent, const std::vector<std::string>& entries) {
  const uint32_t menu = NewWindow("cTSPieMenu", parent);
  const uint32_t count = static_cast<uint32_t>(entries.size());
  // Each entry is a 52-byte record starting with a game string. Begin goes at +488 and
  // one-past-end at +492, so two entries span begin to begin + 104.
  const uint32_t begin = game_.Alloc(52 * count + 52);
  for (uint32_t i = 0; i < count; ++i) PlaceGameString(game_, begin + 52 * i, entries[i]);
  SetU32(menu, 488, begin);
  SetU32(menu, 492, begin + 52 * count);
  return menu;
}

uint32_t FakeWindows::NewLotButton(uint32_t parent, int32_t lot_id, const std::string& name, int32_t kinds) {
  const uint32_t button = NewWindow("cWinLotBtn", parent);
  SetU32(button, 544, static_cast<uint32_t>(lot_id));
  SetU32(button, 496, static_cast<uint32_t>(kinds));
  SetString(button, 504, name);
  return button;
}

uint32_t FakeWindows::NewMagicBook(uint32_t parent, bool shows_recipes) {
  const uint32_t book = NewWindow("CWinMagicBook", parent);
  SetU8(book, 1130, shows_recipes ? 1 : 0);
  return book;
}

void FakeWindows::SetActive(uint32_t window) { game_.WriteU32(manager_ + kManagerActive, window); }

void FakeWindows::SetRoot(uint32_t window) { game_.WriteU32(manager_ + kManagerRoot, window); }

// Reads the global at its rebased address in the fake image, not at the raw game address.
uint8_t FakeWindows::AppActiveByte() const { return game_.ReadU8(FakeGame::Rebase(kAppActiveGlobal)); }

void FakeWindows::InstallSliderSetValue() {
  // The class is cached, so this slot change reaches every cTSWinSlider, whether made before or
  // after.
  game_.SetSlot(Class("cTSWinSlider"), kSetValueSlot, FakeGame::Rebase(kSetValueFunction));
  for (const FakeSignature& s : FakeSignatures())
    if (s.game_address == kSetValueFunction) game_.WriteSignature(s.row);
  game_.OnGameCall(kSetValueFunction, [this](const GameCall& call) -> uint32_t {
    ++set_value_calls_;
    const uint32_t slider = static_cast<uint32_t>(call.self);
    const int32_t minimum = static_cast<int32_t>(game_.ReadU32(slider + 300));
    const int32_t maximum = static_cast<int32_t>(game_.ReadU32(slider + 304));
    const int32_t wanted = static_cast<int32_t>(static_cast<uint32_t>(call.args[0]));
    // Clamps into [minimum, maximum]: with range 0..10, a wanted 15 stores 10 and a wanted -3
    // stores 0.
    game_.WriteU32(slider + 308, static_cast<uint32_t>(std::max(minimum, std::min(maximum, wanted))));
    return 0;
  });
}

void FakeWindows::InstallSetInput(InputAnswer answer) {
  // The answer is a member the handler reads on each call, so installing again changes the answer
  // of the handler already registered.
  input_answer_ = answer;
  for (const FakeSignature& s : FakeSignatures())
    if (s.game_address == kSetInputFunction) game_.WriteSignature(s.row);
  game_.OnGameCall(kSetInputFunction, [this](const GameCall& call) -> uint32_t {
    // The call is counted before a fault, so a faulting call still shows in set_input_calls.
    ++set_input_calls_;
    if (input_answer_ == InputAnswer::kFault) FakeGame::Fault();
    if (input_answer_ == InputAnswer::kActivate)
      game_.WriteU32(static_cast<uint32_t>(call.self) + kManagerActive, static_cast<uint32_t>(call.args[0]));
    return 0;
  });
}

void FakeWindows::CheckRows() { CheckSignatures(kFakeImageBase); }

// Several reactions per window are kept; equal_range returns them in the order they were added.
void FakeWindows::React(uint32_t window, const FakeReaction& reaction) { reactions_.emplace(window, reaction); }

FakeWindows::~FakeWindows() {
  StopCountingWindowReads();
  ClearClockForTests();
}

uint64_t FakeWindows::now() const { return NowMs(); }

void FakeWindows::AdvanceClock(uint64_t ms) {
  SetClockForTests(NowMs() + ms);
  ApplyDueReactions();
}

void FakeWindows::ApplyDueReactions() {
  const uint64_t now = NowMs();
  std::vector<Pending> due;
  // Due entries are moved out before any is applied, because a kRun callback may send messages
  // that add to pending_ while this loop would still be walking it. New entries wait for the next
  // call. With entries due at 100 and 250 and the clock at 200, only the first is applied.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now) {
      due.push_back(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Pending& p : due) Apply(p.window, p.reaction);
}

void FakeWindows::Apply(uint32_t window, const FakeReaction& reaction) {
  switch (reaction.kind) {
    case FakeReaction::Kind::kToggleSelected:
      // Flips whatever is stored now, so two toggles bring the window back to where it started.
      SetSelected(window, game_.ReadU32(window + kSelected) == 0);
      break;
    case FakeReaction::Kind::kSetText:
      SetText(window, reaction.text);
      break;
    case FakeReaction::Kind::kShow:
      SetShown(window, true);
      break;
    case FakeReaction::Kind::kHide:
      SetShown(window, false);
      break;
    case FakeReaction::Kind::kActivate:
      SetActive(reaction.other);
      break;
    // A fault is raised only in HandleMessage, before queuing, so a fault reaching Apply does
    // nothing.
    case FakeReaction::Kind::kFault:
      break;
    case FakeReaction::Kind::kRun:
      if (reaction.run) reaction.run();
      break;
  }
}

// The game's handler receives the window and a pointer to the 16-byte message,
// which it decodes by offset: message +0, x +4, y +8, flags +12.
uint32_t FakeWindows::HandleMessage(const GameCall& call) {
  // args[0] is used directly as a host pointer to the message's 16 bytes.
  const auto* bytes = reinterpret_cast<const uint8_t*>(call.args[0]);
  FakePress press;
  press.window = static_cast<uint32_t>(call.self);
  press.message = static_cast<uint32_t>(ReadInt(bytes));
  press.x = ReadInt(bytes + 4);
  press.y = ReadInt(bytes + 8);
  press.flags = ReadInt(bytes + 12);
  // The press is logged before any fault, so a faulting message still appears in presses().
  presses_.push_back(press);
  // A fault leaves by a jump that runs no destructors: nothing local may own memory.
  const auto range = reactions_.equal_range(press.window);
  // Faults are checked in a separate first pass, so a matching fault leaves before any other
  // reaction to that message is applied or queued, whatever order the reactions were added in.
  for (auto it = range.first; it != range.second; ++it)
    if (it->second.message == press.message && it->second.kind == FakeReaction::Kind::kFault) FakeGame::Fault();
  for (auto it = range.first; it != range.second; ++it) {
    const FakeReaction& r = it->second;
    if (r.message != press.message) continue;
    // A zero delay applies the reaction at once. Any other delay queues it, due delay_ms after the
    // current clock.
    if (r.delay_ms == 0)
      Apply(press.window, r);
    else
      pending_.push_back({NowMs() + r.delay_ms, press.window, r});
  }
  return 0;
}
