// A player's first week with the mod, and the first evening it grew from, as
// tables: each step is what the player does and what the player hears, beat by
// beat. The journey program runs one table's steps in order over the stand-in
// game's scene that table names. Every line is the mod's own words as a player
// hears them, written out here; a line is found by its start.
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
// game's window procedure sees them). A narrated line the level keeps unspoken
// (`kept`), when given, must be in the mod's log as kept after the keys or event.
struct Beat {
  std::vector<const wchar_t*> keys;
  const char* heard = nullptr;
  const char* after_game = nullptr;  // a line of the game's record the wait starts at
  const char* cue = nullptr;
  bool to_game = false;
  const char* kept = nullptr;
};

struct JourneyStep {
  const char* title;
  StepAction action;
  std::vector<Beat> beats;
};

struct Journey {
  const char* name;        // "A player's first week"
  const wchar_t* scene;    // the stand-in's --fake-game scene
  std::vector<JourneyStep> steps;
};

namespace journey_steps {

inline JourneyStep Install() {
  return {"A clean game folder; the installer's --cli puts the mod in", StepAction::kInstall, {}};
}

inline JourneyStep Uninstall() {
  return {"The game is closed; the installer's --cli removes the mod", StepAction::kUninstall, {}};
}

inline JourneyStep FindTheFridge() {
  return {"Control+F, \"fri\", Enter on the fridge; Down to an interaction, Enter",
          StepAction::kPlay,
          {{{L"Control+F"}, "Find a thing of the lot"},
           {{L"f", L"r", L"i"}, "fri: 1 found"},
           {{L"Enter"}, "interactions, 3 items. Have Snack"},
           {{L"Down"}, "Have Quick Meal"},
           {{L"Enter"}, "Have Quick Meal, "}}};
}

inline JourneyStep BuyAChair() {
  return {"Buy mode: the catalogue read, a chair bought, moved, turned and placed; F1 back to live mode",
          StepAction::kPlay,
          {{{L"F2"}, "catalog, 3 items. Dining Chair, button, $80", nullptr, nullptr, true},
           {{L"Enter"}, "Dining Chair, $80. kitchen, 78 spots. 1 of 78: back to the west wall, facing east"},
           {{L"Right"}, "fits, kitchen, away from the walls, facing east, tile 3, 5", nullptr, "fits"},
           {{L"Right"}, "fits, away from the walls, facing east, tile 4, 5", nullptr, "fits"},
           {{L","}, "fits, away from the walls, facing south, toward Dining Table, tile 4, 5"},
           {{L"Down"}, "does not fit: Something is in the way, runs into Dining Table", nullptr, "nofit"},
           {{L"Up"}, "fits, away from the walls, facing south, toward Dining Table, tile 4, 5", nullptr, "fits"},
           {{L"Enter"}, "bought Dining Chair. $19,920 left"},
           {{L"F1"}, "controls, 11 items. Live, button", nullptr, nullptr, true}}};
}

inline JourneyStep VisitorAndNarrator() {
  return {"A visitor arrives; Control+N lowers the narrator's level",
          StepAction::kPlay,
          {{{}, "Cy arrived", "visitor Cy"}, {{L"Control+N"}, "narrator: warnings only"}}};
}

inline JourneyStep HouseMap() {
  return {"Control+M opens the house map; arrows over the kitchen; Escape",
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
           {{L"Escape"}, "map off"}}};
}

}  // namespace journey_steps

// The first evening: the game starts on the lot's live view.
inline const Journey& EveningJourney() {
  using namespace journey_steps;
  static const Journey journey = {
      "A player's first evening",
      L"live",
      {Install(),
       {"The game starts with the installed loader",
        StepAction::kPlay,
        {{{}, "Kestrune loaded."}, {{}, "Lot"}, {{}, "status, 3 items. Monday 8:00"}}},
       FindTheFridge(),
       BuyAChair(),
       VisitorAndNarrator(),
       HouseMap(),
       Uninstall()}};
  return journey;
}

// The first week: from the neighbourhood through Create-a-Sim onto the new family's
// lot, empty but for its yard, where the player builds a room, puts a door and a
// chair by it, and goes on to the game's speed and the narrator.
inline const Journey& WeekJourney() {
  using namespace journey_steps;
  static const Journey journey = {
      "A player's first week",
      L"week",
      {Install(),
       {"The game starts on the neighbourhood; the houses read by their lot cards, the empty lot chosen",
        StepAction::kPlay,
        {{{}, "Kestrune loaded."},
         {{}, "Neighborhood"},
         {{}, "houses, 3 items. Goode House, button. The Goode family lives here."},
         {{L"Down"}, "Empty Lot, button. For sale: $5,000."},
         {{L"Enter"}, "Create a Sim"}}},
       {"Create-a-Sim: a first name typed and heard, the next head chosen and described",
        StepAction::kPlay,
        {{{}, "buttons, 1 item. blank, text field"},
         {{L"a"}, "a", nullptr, nullptr, true},
         {{L"n"}, "n", nullptr, nullptr, true},
         {{L"n"}, "n", nullptr, nullptr, true},
         {{L"Tab"}, "appearance, 5 items. Done, button"},
         {{L"Down", L"Down"}, "unlabeled button"},
         {{L"Enter"}, "head 2 of 3: blond hair, short, slicked back, sunglasses, goatee"},
         {{L"Home"}, "Done, button"}}},
       {"Moving in: Done, the live view of the new family's lot, empty; F3 opens build mode and the house report "
        "says there is no house yet",
        StepAction::kPlay,
        {{{L"Enter"}, "Lot"},
         {{}, "status, 3 items. Monday 8:00"},
         {{L"F3"},
          "No house yet: the lot is all outdoors, 256 tiles. 2 things to check: Control+Up reads them",
          nullptr, nullptr, true}}},
       {"Build mode: the wall tool's cursor from the new Sim's tile to a corner in the yard, four walls of a small "
        "room, Control+L",
        StepAction::kPlay,
        {{{L"Enter"}, "Build cursor, Wall. Control+F1 says the keys. floor 1. outside, 256 tiles. 3, 8"},
         {{L"Down"}, "3, 9"},
         {{L"Down"}, "3, 10"},
         {{L"Space"}, "start marked at 3, 10"},
         {{L"Shift+Right"}, "from the start: 5 east. Enter builds a wall of 5, $50. 8, 10"},
         {{L"Enter"}, "wall built, 5 sections"},
         {{L"Down", L"Down", L"Down"}, "from the start: 3 south. Enter builds a wall of 3, $30. 8, 13"},
         {{L"Enter"}, "wall built, 3 sections"},
         {{L"Shift+Left"}, "from the start: 5 west. Enter builds a wall of 5, $50. 3, 13"},
         {{L"Enter"}, "wall built, 5 sections"},
         {{L"Up", L"Up", L"Up"}, "walls to the east. from the start: 3 north. Enter builds a wall of 3, $30. 3, 10"},
         {{L"Enter"}, "Warning: it cuts off 15 tiles from the rest of the lot. Enter again to build anyway."},
         {{L"Enter"}, "wall built, 3 sections"},
         {{L"Control+L"},
          "empty room, 15 tiles, 5 by 3, 15 tiles, from 3, 10 to 7, 12. no doors. no windows. Control+Up says what "
          "is in it"},
         {{L"Escape"}, "build cursor off"}}},
       {"A door from build mode's catalogue in the move tool's hand: the closed room has no spot, the yard's first "
        "is against its north wall; F1 back to live mode",
        StepAction::kPlay,
        {{{L"Down"}, "Door, button, $100"},
         {{L"Enter"}, "outside, 534 spots. 1 of 534: back to the south wall, facing north, 1 tile south"},
         {{L"Control+PageUp"}, "empty room, 15 tiles, no spot: no Sim could get to it"},
         {{L"Control+PageUp"}, "outside, 534 spots. 1 of 534: back to the south wall, facing north, 1 tile south"},
         {{L"Enter"}, "bought Door. $19,900 left. Sims can reach it"},
         {{L"F1"}, "controls, 11 items", nullptr, nullptr, true}}},
       {"Buy mode: the catalogue read, a chair bought, moved along the new room's wall, turned, kept off the door "
        "and placed; F1 back to live mode",
        StepAction::kPlay,
        {{{L"F2"}, "catalog, 3 items. Dining Chair, button, $80", nullptr, nullptr, true},
         {{L"Enter"},
          "Dining Chair, $80. outside, 528 spots. 1 of 528: back to the south wall, facing north, next to Door, 1 "
          "tile south-east"},
         {{L"Right"}, "fits, outside, walls to the south, facing north, tile 5, 9", nullptr, "fits"},
         {{L","}, "fits, walls to the south, facing east, tile 5, 9"},
         {{L"Left"}, "fits, walls to the south, facing east, tile 4, 9", nullptr, "fits"},
         {{L"Left"},
          "does not fit: Something is in the way, runs into Door, walls to the south, facing east, tile 3, 9",
          nullptr,
          "nofit"},
         {{L"Right"}, "fits, walls to the south, facing east, tile 4, 9", nullptr, "fits"},
         {{L"Enter"}, "bought Dining Chair. $19,820 left. Sims can reach it"},
         {{L"F1"}, "controls, 11 items. Live, button", nullptr, nullptr, true}}},
       {"Control+M opens the house map on the new Sim in the yard; arrows to the new room's wall and the chair; "
        "Escape",
        StepAction::kPlay,
        {{{L"Control+M"},
          "House map. Control+F1 says the keys. floor 1. ann, outside, 241 tiles, ground. tile 3, 8",
          nullptr,
          "person"},
         {{L"Down"}, "wall to the south. tile 3, 9", nullptr, "wall"},
         {{L"Right"}, "Dining Chair, facing east, wall to the south. tile 4, 9", nullptr, "object"},
         {{L"Down"}, "wall to the south", nullptr, "blocked"},
         {{L"Escape"}, "map off"}}},
       {"The game's speed: Control+T, then the game's key 2 for the fast speed; an hour passes",
        StepAction::kPlay,
        {{{L"Control+T"}, "each new hour is said"},
         {{L"2"}, "Fast", nullptr, nullptr, true},
         {{}, "it is Monday 9:00", "clock Monday 9:00"}}},
       {"The narrator's levels: at warnings only a visitor's arrival is kept and his gift's money spoken; off; "
        "everything; Control+Shift+N for whose conversations",
        StepAction::kPlay,
        {{{L"Control+N"}, "narrator: warnings only"},
         {{}, "+$100, $19,920 left", "visitor Cy", nullptr, false, "Cy arrived"},
         {{L"Control+N"}, "narrator off; events are still kept"},
         {{L"Control+N"}, "narrator: everything"},
         {{L"Control+Shift+N"}, "conversations: everyone's"}}},
       Uninstall()}};
  return journey;
}
