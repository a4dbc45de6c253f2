// Build mode in the fake game: the game's CurrentLevel (0x590080) with the view
// control's floor buttons (+364 up, +368 down) moving the floor the view shows; the
// build panel's catalogue of ProductButtons (+480, each a Product: name +4, price
// +52) in the cWinArch panel, whose press runs what the game does then; and the
// wall tool building walls into the Grid::WallsAt table.
//
// Written from the game's documented layouts with literal offsets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fakegame/fake_build_tools.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_windows.h"

class FakeViewFloors {
 public:
  // How the view follows a press of a floor button.
  enum class Answer : uint8_t { kAtOnce, kLater, kNever };

  FakeViewFloors(FakeGame& game, FakeWindows& windows, const FakeWindows::ViewControl& view);

  // What CurrentLevel answers (a press that falls due moves it first).
  int32_t Level();
  void SetLevel(int32_t level);
  Answer answer = Answer::kAtOnce;
  uint64_t delay_ms = 60;  // kLater: the view moves this long after the press
  int32_t top_floor = 2;
  int level_calls() const { return level_calls_; }

 private:
  void Press(int32_t step);

  int32_t level_ = 1;
  bool moving_ = false;
  int32_t moving_to_ = 0;
  uint64_t due_ = 0;
  int level_calls_ = 0;
};

class FakeBuildCatalog {
 public:
  // Buttons go into the panel (a cWinArch) in a row.
  FakeBuildCatalog(FakeGame& game, FakeWindows& windows, uint32_t panel);
  // A ProductButton whose press (widget message 7) runs on_press.
  uint32_t Add(const std::string& name, int32_t price, std::function<void()> on_press);

 private:
  FakeGame& game_;
  FakeWindows& windows_;
  uint32_t panel_ = 0;
  int32_t count_ = 0;
};

// The camera unturned, a view point of the wall tool is 16 times its corner. A
// release after a valid stroke (the kit's wall_valid) builds from the press's
// corner to the release's: a straight run of sections, each kept on both tiles it
// parts; a diagonal marks the tiles it crosses with the game's further wall bit
// 0x10; with Shift the four sides of the rectangle; with Control the straight
// sections are taken away. Built sections are reported as their cost through
// ShowBuildError (26) during the release. Each side built gets the pattern in the
// slot of its mask bit (0x01, 0x02, 0x04, 0x08).
class FakeWallBuilder {
 public:
  FakeWallBuilder(FakeBuildTools& tools, FakeLot& lot, FakeViewFloors* view = nullptr);
  ~FakeWallBuilder();

  int32_t level = 1;  // without a view: the floor built on
  uint16_t pattern = 1;  // the wall pattern of each side built (1: a plain wall)
  int32_t cost_per_section = 0;
  int32_t refusal = 0;  // not 0: the release reports this error and builds nothing
  int builds = 0;

 private:
  void OnCall(const FakeToolCall& call);
  void Section(int32_t floor, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool remove);
  void Bits(int32_t floor, int32_t x, int32_t y, uint32_t bits, bool remove);

  FakeBuildTools& tools_;
  FakeLot& lot_;
  FakeViewFloors* view_;
  int32_t press_x_ = 0;
  int32_t press_y_ = 0;
};
