/*
 * Finds the console edit window and the cheat code manager through pointers held by the root
 * window, and accepts each only after a class check. It opens the console through a checked
 * virtual call and drives it with direct calls into the game. ListCheats walks the manager's
 * command map in key order and then fills in descriptions from its help map. SelectCheat writes
 * the picked name's own game bytes into the console and speaks it. RunCheat hands the console's
 * raw bytes to Run and speaks any change in family funds. Selection and tick state live in one
 * g_state kept across calls; CheatConsoleTick must be called repeatedly for it to time the key
 * help.
 */
#include "mod/screens/console/cheat_console.h"

#include <cstdio>
#include <unordered_map>

#include "mod/core/clock.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/screen_neighbours.h"

namespace {

// Shared by selection, stepping, running and the tick; CurrentCheatConsoleState is the only way
// out of this file.
CheatConsoleState g_state;

constexpr uint32_t kRootConsole = 320;
constexpr uint32_t kRootManager = 324;
constexpr uint32_t kManagerCommands = 4;
constexpr uint32_t kManagerHelp = 12;
// A map head points to its root at +4. In a node the left and right children sit at +0 and +8, a
// nonzero byte at +13 marks the nil sentinel, and the key and help strings follow at +16 and +40.
constexpr uint32_t kMapRoot = 4;
constexpr uint32_t kNodeLeft = 0;
constexpr uint32_t kNodeRight = 8;
constexpr uint32_t kNodeIsNil = 13;
constexpr uint32_t kNodeKey = 16;
constexpr uint32_t kNodeHelp = 40;
constexpr int32_t kMapMaxDepth = 32;
constexpr size_t kMapMaxNodes = 500;

// Slot of the root window's virtual table that must still hold kShowCheatConsole before it is
// called.
constexpr int kShowConsoleSlot = 107;
constexpr uint32_t kShowCheatConsole = 0x6F0C50;  // cTSMainWindowW95::ShowCheatConsole
constexpr uint32_t kRun = 0x6E67D0;               // cTSCheatCodeManager::Run
constexpr uint32_t kSetText = 0x6FFD40;           // cTSWinTextEdit2::SetText
constexpr size_t kRunMaxBytes = 255;
// The key help waits until the console has kept focus for longer than this.
constexpr uint64_t kHelpDelayMs = 700;
// Larger than any list, so SelectCheat clamps it to the last entry and it stands for End.
constexpr int32_t kLastEntry = 1048576;

void Say(const std::string& text) { Speak(text, false); }

// Strips spaces, tabs and line breaks at both ends, so "  x \n" gives "x"; an all-blank string
// gives an empty result.
std::string TrimBlanks(const std::string& bytes) {
  const size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = bytes.find_last_not_of(" \t\r\n");
  return bytes.substr(first, last - first + 1);
}

// Only a gain gets a plus sign; a loss keeps whatever sign MoneyText gives, and zero gets none.
std::string SignedMoney(int32_t change) {
  return change > 0 ? "+" + MoneyText(change) : MoneyText(change);
}

}  // namespace

CheatConsoleState& CurrentCheatConsoleState() { return g_state; }

// A pointer found at root +320 counts only when its class is cTSWinTextEdit2; any other object
// gives 0.
uint32_t FindCheatConsole() {
  const uint32_t console = ReadPointerOr(RootWindow() + kRootConsole, 0);
  return console != 0 && IsA(console, "cTSWinTextEdit2") ? console : 0;
}

uint32_t FindCheatManager() {
  const uint32_t manager = ReadPointerOr(RootWindow() + kRootManager, 0);
  return manager != 0 && IsA(manager, "cTSCheatCodeManager") ? manager : 0;
}

bool CheatConsoleFocused() {
  const uint32_t console = FindCheatConsole();
  // Focus means visible and also being the game's active window.
  return console != 0 && WindowVisible(console) && ActiveWindow() == console;
}

bool CheatConsoleActive() {
  if (!CheatConsoleFocused()) return false;
  const uint32_t top = TopWindow();
  // With no top window at all, the focused console counts as active.
  if (top == 0) return true;
  return !IsA(top, "cTSWinMsgBox") && !IsA(top, "cTSObjectDialog") && !IsA(top, "cTSWinDlg");
}

// The slot is called with argument 1 only when it still holds ShowCheatConsole. Without a console
// window the call is skipped and handled as a mismatch, and the log shows the slot's actual
// target. Success is judged by the console then having focus, not by the call itself.
bool OpenCheatConsole() {
  const uint32_t root = RootWindow();
  uint32_t slot_value = VirtualSlotTarget(root, kShowConsoleSlot);
  SlotCall call = SlotCall::kSlotMismatch;
  if (FindCheatConsole() != 0) call = CallCheckedSlot(root, kShowConsoleSlot, kShowCheatConsole, {1}, nullptr, &slot_value);
  if (call == SlotCall::kSlotMismatch) {
    LogLine("cheats: cannot open the console (slot %p)", reinterpret_cast<void*>(static_cast<uintptr_t>(slot_value)));
    return false;
  }
  if (call == SlotCall::kFault) return false;
  return CheatConsoleFocused();
}

void StartCheatConsole() {
  // Already focused: there is nothing to open and nothing to say.
  if (CheatConsoleFocused()) return;
  // a successful opening is announced by the tick and the screen change
  if (!OpenCheatConsole()) Say(ModText(kMsgCheatConsoleNotAvailable));
}

// Walks the tree in order: it recurses left, appends the node, then loops right, so only left
// descents deepen the stack. Depth grows on every step, left or right. The walk stops silently at
// a nil node, past depth 32, or once more than 500 nodes are held. An unreadable nil flag reads as
// 1 and ends that branch.
void CollectMapNodes(uint32_t node, int32_t depth, std::vector<uint32_t>& out) {
  while (node != 0) {
    if (depth > kMapMaxDepth || out.size() > kMapMaxNodes) return;
    if (ReadByteOr(node + kNodeIsNil, 1) != 0) return;
    ++depth;
    CollectMapNodes(ReadPointerOr(node + kNodeLeft, 0), depth, out);
    out.push_back(node);
    node = ReadPointerOr(node + kNodeRight, 0);
  }
}

std::vector<uint32_t> CommandMapNodes(uint32_t head) {
  std::vector<uint32_t> nodes;
  // A head of 0 gives an empty list; otherwise the walk starts from the root stored at head +4.
  if (head != 0) CollectMapNodes(ReadPointerOr(head + kMapRoot, 0), 0, nodes);
  return nodes;
}

std::vector<CheatEntry> ListCheats() {
  std::vector<CheatEntry> list;
  const uint32_t manager = FindCheatManager();
  if (manager == 0) return list;
  // Names come from the command map in key order, so list positions follow the game's own
  // ordering.
  for (uint32_t node : CommandMapNodes(ReadPointerOr(manager + kManagerCommands, 0))) {
    CheatEntry entry;
    entry.name_bytes = ReadGameString(node + kNodeKey);
    entry.name = GameTextToUtf8(entry.name_bytes);
    list.push_back(std::move(entry));
  }
  const uint32_t help_head = ReadPointerOr(manager + kManagerHelp, 0);
  // Without a help map, or with no commands, the names are returned with empty descriptions.
  if (help_head == 0 || list.empty()) return list;
  // the first entry of each name, found without comparing every help key with every name
  std::unordered_map<std::string, size_t> by_name;
  by_name.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) by_name.emplace(list[i].name, i);
  std::vector<uint32_t> help_nodes;
  CollectMapNodes(ReadPointerOr(help_head + kMapRoot, 0), 0, help_nodes);
  for (uint32_t node : help_nodes) {
    const auto found = by_name.find(ReadGameStringUtf8(node + kNodeKey));
    // A help key that matches no command is ignored.
    if (found != by_name.end()) list[found->second].description = CleanSpeechText(ReadGameStringUtf8(node + kNodeHelp));
  }
  return list;
}

bool SetCheatConsoleBytes(const std::string& bytes) {
  const uint32_t console = FindCheatConsole();
  // Calls SetText with the bytes' C string and two zero arguments. It gives false when the console
  // is gone, the function's signature does not match, or the call fails.
  if (console == 0 || !SignatureOk(kSetText)) return false;
  return CallGameFunction(kSetText, GameCallForm::kThiscall, console,
                          {reinterpret_cast<GameArg>(bytes.c_str()), 0, 0});
}

bool SetCheatConsoleText(const std::string& text) { return SetCheatConsoleBytes(Utf8ToGameText(text)); }

// Advances one character at a time with NextCharacter and keeps the last boundary that does not
// pass 255 bytes. For example, 300 bytes of two-byte characters give 254 bytes, not 255.
std::string CutToGameTextLimit(const std::string& bytes) {
  if (bytes.size() <= kRunMaxBytes) return bytes;
  // a lead byte left as the last byte would make the game read its terminator as a
  // trail byte and run past it
  size_t end = 0;
  for (;;) {
    const size_t next = NextCharacter(bytes, end);
    if (next > kRunMaxBytes) break;
    end = next;
  }
  return bytes.substr(0, end);
}

uint8_t RunCheatBytes(const std::string& bytes) {
  const uint32_t manager = FindCheatManager();
  // A missing manager, a mismatched signature or a failed call all give 0, the same value as a
  // refusal.
  if (manager == 0 || !SignatureOk(kRun)) return 0;
  const std::string text = CutToGameTextLimit(bytes);
  uint32_t result = 0;
  if (!CallGameFunction(kRun, GameCallForm::kThiscall, manager, {reinterpret_cast<GameArg>(text.c_str())}, &result))
    return 0;
  // Only the low byte of Run's return counts.
  return static_cast<uint8_t>(result & 0xFF);
}

uint8_t RunCheatCommand(const std::string& text) { return RunCheatBytes(Utf8ToGameText(text)); }

// Drops a leading copy of the command name, then leading spaces and dashes. With the name "money",
// the help "money - adds funds" gives "adds funds". Help made only of blanks and dashes gives an
// empty string.
std::string CheatHelpText(const CheatEntry& entry) {
  std::string text = entry.description;
  if (!entry.name.empty() && text.compare(0, entry.name.size(), entry.name) == 0) text.erase(0, entry.name.size());
  const size_t start = text.find_first_not_of(" -");
  return start == std::string::npos ? std::string() : text.substr(start);
}

void SayCheatEntry(const std::vector<CheatEntry>& list) {
  // A stored index outside the list says nothing. Otherwise the position is one-based: index 0 of
  // 12 entries reads as 1 of 12.
  if (g_state.selected_index < 0 || static_cast<size_t>(g_state.selected_index) >= list.size()) return;
  const CheatEntry& entry = list[static_cast<size_t>(g_state.selected_index)];
  std::string line = FormatString(ModText(kMsgNameNOfM), entry.name, g_state.selected_index + 1,
                                  static_cast<int32_t>(list.size()));
  const std::string help = CheatHelpText(entry);
  if (!help.empty()) line += ". " + help;
  SetDetails({entry.name, help});
  Say(line);
}

void SelectCheat(int32_t index) {
  // The list is reread on each pick, so positions follow the manager's current map.
  const std::vector<CheatEntry> list = ListCheats();
  if (list.empty()) {
    Say(ModText(kMsgCheatConsoleNotAvailable));
    return;
  }
  const int32_t last = static_cast<int32_t>(list.size()) - 1;
  // Clamped to 0..last, so -1 becomes 0 and kLastEntry becomes the last entry.
  g_state.selected_index = index < 0 ? 0 : (index > last ? last : index);
  SetCheatConsoleBytes(list[static_cast<size_t>(g_state.selected_index)].name_bytes);
  SayCheatEntry(list);
}

void CheatListStep(int32_t direction) {
  // With nothing picked yet, Down starts at the first entry and Up at the last. After that, steps
  // clamp at either end rather than wrap.
  if (g_state.selected_index < 0) {
    SelectCheat(direction > 0 ? 0 : kLastEntry);
    return;
  }
  SelectCheat(g_state.selected_index + direction);
}

// 0 gives index 0; 1 gives kLastEntry, which is clamped to the last entry.
void CheatListJump(int32_t end_flag) { SelectCheat(end_flag * kLastEntry); }

void RunCheat() {
  const uint32_t console = FindCheatConsole();
  // The cleaned UTF-8 text is used only for the log and speech.
  const std::string text = CleanSpeechText(TextEditText(console));
  // the game gets its own bytes: a round trip through UTF-8 loses the underscores of Thai
  const std::string bytes = TrimBlanks(TextEditRawText(console));
  if (text.empty() || bytes.empty()) {
    Say(ModText(kMsgTypePickCheatFirst));
    return;
  }
  int32_t before = 0;
  const bool had_funds = Neighbours().read_family_funds(before);
  LogLine("cheats: running \"%s\"", text.c_str());
  if (RunCheatBytes(bytes) == 0) return;  // refused: the console keeps the text
  std::string line = FormatString(ModText(kMsgCheat), text);
  int32_t after = 0;
  // The change is added only when both reads worked and the amount moved. The difference is taken
  // in 64 bits before the cast.
  if (had_funds && Neighbours().read_family_funds(after) && after != before)
    line += ". " + FormatString(ModText(kMsgFunds), MoneyText(after),
                                SignedMoney(static_cast<int32_t>(static_cast<int64_t>(after) - before)));
  SayAndRecord(line);
}

void CheatConsoleTick() {
  const bool focused = CheatConsoleFocused();
  const uint64_t now = NowMs();
  // A fresh gain of focus restarts the wait, so losing focus before 700 ms delays the help.
  if (focused && !g_state.was_focused) g_state.opened_at = now;
  g_state.was_focused = focused;
  if (!focused || g_state.help_said || now - g_state.opened_at <= kHelpDelayMs) return;
  // help_said is never cleared here, so a later opening stays silent.
  g_state.help_said = true;
  Say(ModText(kMsgUpDownPick));
}
