// The game's cheat console: opening it from the keyboard, picking from the cheat
// manager's own command list, running the typed text and saying what it did to
// the household's funds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CheatEntry {
  std::string name;         // UTF-8, for speech
  std::string description;  // UTF-8, cleaned for speech
  std::string name_bytes;   // the game's own bytes, handed back to the game unchanged
};

// Kept for the life of the library: Up and Down continue from the last pick, and
// the key help is said once per load.
struct CheatConsoleState {
  int32_t selected_index = -1;
  bool was_focused = false;
  uint64_t opened_at = 0;
  bool help_said = false;
};
// The one instance (tests read and set it; the mod never resets it).
CheatConsoleState& CurrentCheatConsoleState();

uint32_t FindCheatConsole();
uint32_t FindCheatManager();
bool CheatConsoleFocused();
// Focused, and no message box or dialog over it.
bool CheatConsoleActive();
bool OpenCheatConsole();
void StartCheatConsole();  // Control+Shift+C

// The nodes of a game ordered map in key order, bounded (32 levels, about 500
// nodes) so that a damaged map gives a shortened list, never a hang.
std::vector<uint32_t> CommandMapNodes(uint32_t head);
void CollectMapNodes(uint32_t node, int32_t depth, std::vector<uint32_t>& out);
std::vector<CheatEntry> ListCheats();

bool SetCheatConsoleText(const std::string& text);
// The same with the text already in the game's code page.
bool SetCheatConsoleBytes(const std::string& bytes);
// The byte Run returned; 0 when it was not called or faulted.
uint8_t RunCheatCommand(const std::string& text);
// Game bytes, cut to 255 bytes on a character boundary.
uint8_t RunCheatBytes(const std::string& bytes);
std::string CutToGameTextLimit(const std::string& bytes);

void SelectCheat(int32_t index);
void CheatListStep(int32_t direction);  // -1 Up, +1 Down
void CheatListJump(int32_t end_flag);   // 0 Home, 1 End
void SayCheatEntry(const std::vector<CheatEntry>& list);
std::string CheatHelpText(const CheatEntry& entry);
void RunCheat();  // Enter
void CheatConsoleTick();
