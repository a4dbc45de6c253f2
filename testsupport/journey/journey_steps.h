// A player's first evening with the mod, as a table: each step is what the player
// does and what the player hears, beat by beat. The journey program runs the steps
// that are on, in order, over the stand-in game's live scene.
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
// given, must be played between the keys and the line. The mod takes every key but
// the game's own (`to_game`: the game's window procedure sees them).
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
  bool on;  // off: the feature it needs is not in this build yet
  std::vector<Beat> beats;
};

inline const std::vector<JourneyStep>& JourneySteps() {
  static const std::vector<JourneyStep> steps = {
      {1, "A clean game folder; the installer's --cli puts the mod in", StepAction::kInstall, true, {}},
      {2,
       "The game starts with the installed loader",
       StepAction::kPlay,
       true,
       {{{}, "Kestrune loaded."}, {{}, "Lot"}, {{}, "status, 4 items. Monday 8:00"}}},
      {3,
       "Control+F, \"fri\", Enter on the fridge; Down to an interaction, Enter",
       StepAction::kPlay,
       true,
       {{{L"Control+F"}, "Find a thing of the lot"},
        {{L"f", L"r", L"i"}, "fri: 1 found"},
        {{L"Enter"}, "interactions, 3 items. Have Snack"},
        {{L"Down"}, "Have Quick Meal"},
        {{L"Enter"}, "Have Quick Meal, "}}},
      // On once placing a bought thing by keys is in the build, with the beats of
      // placing the chair after the catalogue's: Enter on it, arrows, Enter.
      {4,
       "Buy mode: the catalogue, a chair placed by keys",
       StepAction::kPlay,
       false,
       {{{L"F2"}, "catalog, 3 items. Dining Chair, button, $80", nullptr, nullptr, true}}},
      {5,
       "A visitor arrives; Control+N lowers the narrator's level",
       StepAction::kPlay,
       true,
       {{{}, "Cy arrived", "visitor Cy"}, {{L"Control+N"}, "narrator: warnings only"}}},
      // The house map: on once Control+M opens it.
      {6, "Control+M opens the house map; arrows over the kitchen; Escape", StepAction::kPlay, false, {}},
      {7, "The game is closed; the installer's --cli removes the mod", StepAction::kUninstall, true, {}},
  };
  return steps;
}
