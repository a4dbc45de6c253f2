// The game's seven build tools in the fake game: cNewWallTool (the kit's build
// tool class), cNewFloorTool, cPoolTool, cLevelDirtTool, cSimpleAltTool,
// cGrassTool and cNewWallpaperTool, their mouse methods in slots 8 (press), 10
// (drag) and 11 (release) as fakes that record every call and play a scripted
// game: the wall tool's stroke (+92: valid byte +57380, error +57444), the floor
// and wallpaper strokes (+48: entry list +36/+40 of 60- and 52-byte entries), the
// pool's tile count (+72) and fill-back field (+44), the levelling cost (+48) and
// refusal (+56), and ShowBuildError calls during a method.
//
// Written from the game's documented layouts with literal offsets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fakegame/fake_objects.h"
#include "fakegame/fake_tool_hooks.h"

// One call of a tool method as the fake game saw it.
struct FakeToolCall {
  uint32_t object = 0;
  std::string method;  // "cNewWallTool::MouseDown", ...
  int32_t x = 0;
  int32_t y = 0;
  uint32_t third = 0;
  std::vector<uint8_t> event;  // the 48 bytes; empty for a call without an event
  uint32_t argument = 0;       // of a call with one plain argument
  bool shift = false;          // what GetKeyState answered during the call
  bool ctrl = false;
  FakeHover hover;             // what ScreenToWorld answered
  int32_t portal = -1;         // what PickPortal answered (move tool releases)
  int32_t fill_back = 0;       // the pool tool's +44 during the call
};

// A call appended to the list, with what a tool method's call carries: view point,
// third value, event and the Shift and Control answers then when mouse, else its
// first argument. It goes in the list before anything else is done, since a
// fake that faults skips every destructor of its frame.
FakeToolCall& AppendToolCall(std::vector<FakeToolCall>& calls, const std::string& method, const GameCall& call,
                             bool mouse);
// The methods of the calls in order, and how many calls one method had.
std::vector<std::string> FakeCallMethods(const std::vector<FakeToolCall>& calls);
int FakeCallCount(const std::vector<FakeToolCall>& calls, const std::string& method);

// ShowBuildError (code, value) during the n-th call (1-based) of a method.
struct FakeBuildReport {
  std::string method;
  int occurrence = 1;
  int32_t code = 0;
  int32_t value = 0;
};

// The n-th call of a method faults.
struct FakeMethodFault {
  std::string method;
  int occurrence = 1;
};

// The event's fields by offset, as the game reads them.
struct FakeEventFields {
  uint32_t kind = 0;
  uint32_t window = 0;
  uint32_t third_word = 0;
  uint16_t screen_x = 0;
  uint16_t screen_y = 0;
  bool rest_zero = false;
};
FakeEventFields ReadFakeEvent(const std::vector<uint8_t>& event);

class FakeBuildTools {
 public:
  explicit FakeBuildTools(FakeObjects& objects);

  FakeClass wall, floor, pool, level, alt, grass, paper;

  // A tool of the class with its stroke records, made the current tool.
  uint32_t NewTool(const FakeClass& cls);
  // The class's slot then holds another function (not the game's).
  void ForeignSlot(const FakeClass& cls, int slot);

  // The scripted game.
  bool wall_valid = true;               // the wall stroke after a drag
  int32_t floor_tiles = 0;              // floor stroke entries after a drag
  int32_t pool_tiles = 0;               // +72 after a drag
  int32_t level_cost = 0;               // +48 after a drag
  int32_t level_refused = 0;            // +56 after a drag
  std::vector<int32_t> paper_sides;     // wall sides after the n-th wallpaper press
  std::vector<FakeBuildReport> reports;
  std::vector<FakeMethodFault> faults;

  std::vector<FakeToolCall> calls;
  std::vector<std::string> Methods() const { return FakeCallMethods(calls); }
  int CallsOf(const std::string& method) const { return FakeCallCount(calls, method); }
  // What else the game does at the end of each method (the call is the list's last).
  std::function<void(const FakeToolCall& call)> after_call;

 private:
  uint32_t HandleCall(const std::string& method, const GameCall& call);
  void Install(const FakeClass& cls, int slot, uint32_t game_address, const std::string& method);

  FakeObjects& objects_;
  FakeGame& game_;
};
