// Cost of the detours in the game's hottest paths: DoPrimitive runs for every
// primitive of every object's tree, CountLines for every text the game lays out.
// Each detour is called with a fake game function as its trampoline and compared
// with a direct call of that function (64-bit test build: the guarded read of the
// opcode goes through the vectored-handler guard, not the 32-bit chain's).
#include <cstdio>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "mod/core/hooks.h"

namespace {

int32_t FakeDoPrimitive(uint32_t, uint32_t frame, uint32_t) { return static_cast<int32_t>(frame & 1); }
uint32_t FakeCountLines(uint32_t, uint32_t, int32_t length, uint32_t) { return static_cast<uint32_t>(length); }


}  // namespace

int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  const uint32_t instruction = game.Alloc(8);
  game.WriteU16(instruction, 0x0002);
  const uint32_t text = game.NewText("A line of text");
  HookOverrides& hooks = MutableHooks();
  hooks.do_primitive_original = &FakeDoPrimitive;
  hooks.count_lines_original = &FakeCountLines;
  DoPrimitiveFn volatile direct_primitive = &FakeDoPrimitive;
  CountLinesFn volatile direct_lines = &FakeCountLines;

  const double plain = Measure("game DoPrimitive called directly", 4000,
                               [&] { return static_cast<uint32_t>(direct_primitive(1, 2, instruction)); });
  const double detour = Measure("DoPrimitiveDetour, an ordinary opcode", 4000,
                                [&] { return static_cast<uint32_t>(DoPrimitiveDetour(1, 2, instruction)); });
  Measure("game CountLines called directly", 4000, [&] { return direct_lines(1, text, 14, 0); });
  Measure("CountLinesDetour, no capture armed", 4000, [&] { return CountLinesDetour(1, text, 14, 0); });
  Measure("CountLinesDetour, capture armed (first text)", 4000, [&] {
    StartTextCapture();
    return CountLinesDetour(1, text, 14, 0);
  });
  std::printf("DoPrimitive detour adds %.1f ns per primitive\n", detour - plain);
  MutableHooks() = HookOverrides{};
  return 0;
}
