// A player's first evening with the mod, as a table: each step is what the player
// does and what the player hears, beat by beat. The journey program runs the steps
// in order over the stand-in game's live scene.
#pragma once

#include <vector>

enum class StepAction {
  kInstall,    // the installer's --cli into a clean game folder, its questions answered
  kPlay,       // the running game: keys, and the lines that answer them
  kUninstall,  // the game closed, the installer's --cli removes the mod
};

// One beat: the keys pressed one after another (none: the line comes by itself, after
// the game started or after the game noted `after_game`), then the line heard; the
// line is found by its start among the lines spoken after the keys. A cue, when
// given, must be among those the mod played after the keys (its log names them in
// development mode). The mod takes every key but the game's own (`to_game`: the
// game's window procedure sees them).
struct Beat {
  std::vector<const wchar_t*> keys;
  const char* heard = nullptr;
  const char* after_game = nullptr;  // a line of the game's record the wait starts at
  const char* cue = nullptr;
  bool to_game = false;
};

struct JourneyStep {
  int number;
  const char* title;
  StepAction action;
  std::vector<Beat> beats;
};

inline const std::vector<JourneyStep>& JourneySteps() {
  static const std::vector<JourneyStep> steps = {
      {1, "A clean game folder; the installer's --cli puts the mod in", StepAction::kInstall, {}},
      {2,
       "The game starts with the installed loader",
       StepAction::kPlay,
       {{{}, "Kestrune loaded."}, {{}, "Lot"}, {{}, "status, 3 items. Monday 8:00"}}},
      {3,
       "Control+F, \"fri\", Enter on the fridge; Down to an interaction, Enter",
       StepAction::kPlay,
       {{{L"Control+F"}, "Find a thing of the lot"},
        {{L"f", L"r", L"i"}, "fri: 1 found"},
        {{L"Enter"}, "interactions, 3 items. Have Snack"},
        {{L"Down"}, "Have Quick Meal"},
        {{L"Enter"}, "Have Quick Meal, "}}},
      {4,
       "Buy mode: the catalogue read, a chair bought, moved, turned and placed; F1 back to live mode",
       StepAction::kPlay,
       {{{L"F2"}, "catalog, 3 items. Dining Chair, button, $80", nullptr, nullptr, true},
        {{L"Enter"}, "Dining Chair, $80. kitchen, 78 spots. 1 of 78: back to the west wall, facing east"},
        {{L"Right"}, "fits, kitchen, away from the walls, facing east, tile 3, 5", nullptr, "fits"},
        {{L"Right"}, "fits, away from the walls, facing east, tile 4, 5", nullptr, "fits"},
        {{L","}, "fits, away from the walls, facing south, toward Dining Table, tile 4, 5"},
        {{L"Down"}, "does not fit: Something is in the way, runs into Dining Table", nullptr, "nofit"},
        {{L"Up"}, "fits, away from the walls, facing south, toward Dining Table, tile 4, 5", nullptr, "fits"},
        {{L"Enter"}, "bought Dining Chair. $19,920 left"},
        {{L"F1"}, "controls, 11 items. Live, button", nullptr, nullptr, true}}},
      {5,
       "A visitor arrives; Control+N lowers the narrator's level",
       StepAction::kPlay,
       {{{}, "Cy arrived", "visitor Cy"}, {{L"Control+N"}, "narrator: warnings only"}}},
      {6,
       "Control+M opens the house map; arrows over the kitchen; Escape",
       StepAction::kPlay,
       {{{L"Control+M"},
         "House map. Control+F1 says the keys. floor 1. Ann, kitchen, 35 tiles, Checkered Tile. tile 4, 4",
         nullptr,
         "person"},
        {{L"Down"}, "Dining Chair, facing south. tile 4, 5", nullptr, "object"},
        {{L"Up"}, "Ann. tile 4, 4", nullptr, "person"},
        {{L"Up"}, "Stove, facing south. tile 4, 3", nullptr, "object"},
        {{L"Up"}, "wall to the north. tile 4, 2", nullptr, "wall"},
        {{L"Up"}, "wall to the north", nullptr, "blocked"},
        {{L"Escape"}, "map off"}}},
      {7, "The game is closed; the installer's --cli removes the mod", StepAction::kUninstall, {}},
  };
  return steps;
}
