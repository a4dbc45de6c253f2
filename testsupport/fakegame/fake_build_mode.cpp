/*
 * Fakes the game's build mode for tests: a floor view that answers the game's current-level call,
 * a row of catalogue product buttons, and a wall builder that turns wall-tool strokes into wall
 * bits on a FakeLot. FakeViewFloors keeps the shown level and, on a floor-button press, moves it
 * at once, after delay_ms measured with NowMs, or never. A delayed move is applied only when Level
 * is next read. FakeWallBuilder hooks the build tools' after_call, remembers the press's tile, and
 * on a valid release writes sections on the view's floor, or on its own level when there is no
 * view, then reports the cost through ShowBuildError.
 */
#include "fakegame/fake_build_mode.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "fakegame/fake_catalog.h"
#include "fakegame/fake_tool_hooks.h"
#include "mod/core/clock.h"

namespace {

// The game function the view answers, the widget message a press delivers, and the ShowBuildError
// code used to report a build's cost.
constexpr uint32_t kCurrentLevel = 0x590080;
constexpr uint32_t kPressMessage = 7;
constexpr int32_t kBuildCostCode = 26;
// Wall side bits of a tile: toward y-1, x-1, y+1, x+1, and the diagonal bit.
constexpr uint32_t kNorthSide = 0x01;
constexpr uint32_t kWestSide = 0x02;
constexpr uint32_t kSouthSide = 0x04;
constexpr uint32_t kEastSide = 0x08;
constexpr uint32_t kDiagonal = 0x10;

// Wraps a callback as a reaction that runs it when the widget receives the press message.
FakeReaction RunOnPress(std::function<void()> run) {
  FakeReaction reaction;
  reaction.message = kPressMessage;
  reaction.kind = FakeReaction::Kind::kRun;
  reaction.run = std::move(run);
  return reaction;
}

}  // namespace

FakeViewFloors::FakeViewFloors(FakeGame& game, FakeWindows& windows, const FakeWindows::ViewControl& view) {
  // The fake takes only a cdecl call with no arguments; any other shape faults, so a caller that
  // passes arguments is caught.
  game.OnGameCall(kCurrentLevel, [this](const GameCall& call) -> uint32_t {
    if (call.form != GameCallForm::kCdecl || call.count != 0) FakeGame::Fault();
    ++level_calls_;
    return static_cast<uint32_t>(Level());
  });
  windows.React(view.floor_up, RunOnPress([this] { Press(1); }));
  windows.React(view.floor_down, RunOnPress([this] { Press(-1); }));
}

// Reading the level is what completes a delayed move: with a press at 1000 ms and delay 60, a read
// at 1059 still gives the old level and a read at 1060 gives the target.
int32_t FakeViewFloors::Level() {
  if (moving_ && NowMs() >= due_) {
    level_ = moving_to_;
    moving_ = false;
  }
  return level_;
}

// Clearing moving_ keeps a pending press from overwriting the level set here at the next read.
void FakeViewFloors::SetLevel(int32_t level) {
  level_ = level;
  moving_ = false;
}

// The target starts from Level(), which first settles any move that has fallen due, and is clamped
// to 1..top_floor; with top_floor 2, pressing up on floor 2 stays on 2. A second press during a
// delay replaces the target and restarts the timer.
void FakeViewFloors::Press(int32_t step) {
  if (answer == Answer::kNever) return;
  const int32_t target = std::min(std::max(Level() + step, 1), top_floor);
  if (answer == Answer::kAtOnce) {
    level_ = target;
    return;
  }
  moving_ = true;
  moving_to_ = target;
  due_ = NowMs() + delay_ms;
}

FakeBuildCatalog::FakeBuildCatalog(FakeGame& game, FakeWindows& windows, uint32_t panel)
    : game_(game), windows_(windows), panel_(panel) {}

// Buttons sit in a row, 40 wide and 50 apart from x=10, so the third one spans 110..150 across and
// 40..80 down. Field 480 of the button holds the product. The button is returned, not the product.
uint32_t FakeBuildCatalog::Add(const std::string& name, int32_t price, std::function<void()> on_press) {
  FakeCatalogProduct spec;
  spec.name = name;
  spec.price = price;
  const uint32_t product = NewFakeProduct(game_, windows_, spec);
  const uint32_t button = windows_.NewWindow("ProductButton", panel_);
  const int32_t left = 10 + 50 * count_++;
  windows_.SetRect(button, {left, 40, left + 40, 80});
  windows_.SetU32(button, 480, product);
  windows_.SetText(button, name);
  windows_.React(button, RunOnPress(std::move(on_press)));
  return button;
}

// Replaces any earlier after_call. The destructor clears it so the tools never call a destroyed
// builder, which means one builder per tools object at a time.
FakeWallBuilder::FakeWallBuilder(FakeBuildTools& tools, FakeLot& lot, FakeViewFloors* view)
    : tools_(tools), lot_(lot), view_(view) {
  tools_.after_call = [this](const FakeToolCall& call) { OnCall(call); };
}

FakeWallBuilder::~FakeWallBuilder() { tools_.after_call = nullptr; }

// The press only stores its tile (view point / 16). A release acts only while wall_valid is set;
// with a refusal it reports that code and builds nothing, and builds is not counted.
void FakeWallBuilder::OnCall(const FakeToolCall& call) {
  if (call.method == "cNewWallTool::MouseDown") {
    press_x_ = call.x / 16;
    press_y_ = call.y / 16;
    return;
  }
  if (call.method != "cNewWallTool::MouseUp" || !tools_.wall_valid) return;
  if (refusal != 0) {
    FakeCallShowBuildError(refusal, 0);
    return;
  }
  // The floor is taken at release time, so a delayed floor move that fell due before the release
  // applies.
  const int32_t floor = view_ != nullptr ? view_->Level() : level;
  const int32_t x0 = press_x_, y0 = press_y_, x1 = call.x / 16, y1 = call.y / 16;
  const int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int32_t sections = 0;
  // Shift builds the rectangle's four sides and never removes, even with Control; from (1,1) to
  // (4,3) it counts 2*(3+2) = 10 sections. Otherwise one run counts max(dx,dy), for example 4 from
  // (2,5) to (6,5).
  if (call.shift) {
    Section(floor, x0, y0, x1, y0, false);
    Section(floor, x0, y1, x1, y1, false);
    Section(floor, x0, y0, x0, y1, false);
    Section(floor, x1, y0, x1, y1, false);
    sections = 2 * (dx + dy);
  } else {
    Section(floor, x0, y0, x1, y1, call.ctrl);
    sections = std::max(dx, dy);
  }
  // Counts every release that gets this far, removals and zero-length strokes included; cost is
  // reported only for Control-free strokes.
  ++builds;
  if (!call.ctrl && cost_per_section > 0 && sections > 0)
    FakeCallShowBuildError(kBuildCostCode, sections * cost_per_section);
}

// An edge on line y from x=2 to x=5 touches tiles 2, 3 and 4, marking the north side of the tile
// below it and the south side of the tile above it. Vertical runs use west and east in the same
// way. Any other stroke walks |x1-x0| diagonal tiles, and a negative step shifts by -1 to pick the
// tile behind the corner: from (3,3) to (1,1) it marks (2,2), then (1,1).
void FakeWallBuilder::Section(int32_t floor, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool remove) {
  if (y0 == y1) {
    for (int32_t x = std::min(x0, x1); x < std::max(x0, x1); ++x) {
      Bits(floor, x, y0, kNorthSide, remove);
      Bits(floor, x, y0 - 1, kSouthSide, remove);
    }
  } else if (x0 == x1) {
    for (int32_t y = std::min(y0, y1); y < std::max(y0, y1); ++y) {
      Bits(floor, x0, y, kWestSide, remove);
      Bits(floor, x0 - 1, y, kEastSide, remove);
    }
  } else {
    const int32_t sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    for (int32_t i = 0; i < std::abs(x1 - x0); ++i)
      Bits(floor, x0 + i * sx + (sx < 0 ? -1 : 0), y0 + i * sy + (sy < 0 ? -1 : 0), kDiagonal, remove);
  }
}

void FakeWallBuilder::Bits(int32_t floor, int32_t x, int32_t y, uint32_t bits, bool remove) {
  if (x < 0 || y < 0) return;
  FakeWalls walls = lot_.WallsOf(x, y, floor);
  walls.mask = remove ? walls.mask & ~bits : walls.mask | bits;
  for (int side = 0; side < 4; ++side)
    if ((bits & (1u << side)) != 0) walls.patterns[side] = remove ? 0 : pattern;
  lot_.SetWalls(x, y, floor, walls);
}
