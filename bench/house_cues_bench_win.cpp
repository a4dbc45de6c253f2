// The tile cues of the build cursor's wall corner on a 64-tile lot with 300 placed
// things (objects, Sims, doors and windows) and walls on every third tile, over the
// fake game with the real exception guard: three tiles read from one list of the
// lot's things, and their cues queued for the speech host.
#include <cstdio>
#include <string>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "mod/core/speech/speech_client.h"
#include "mod/house/cues/tile_cues.h"

int wmain() {
  FakeGame game;
  if (!FakeGameSigned(game)) return 1;
  FakeLot lot(game, 64);
  lot.InstallWalls();
  lot.FillRooms(1, 3);
  lot.AddPattern(20, "Oak", 0);
  FakeObjects objects(game);
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      lot.SetFloor(1, x, y, (x + y) % 2 == 0 ? 20 : 0);
      if ((x + y) % 3 == 0) lot.SetWalls(x, y, 1, {0x0B, {1, 2, 0, 22}});
    }
  }
  const uint32_t chair = objects.Definition({"Chair", 0, {}});
  for (int32_t i = 0; i < 300; ++i) {
    FakeObjectSpec spec;
    spec.kind = i % 30 == 0 ? FakeObjectKind::kPerson : i % 10 == 5 ? FakeObjectKind::kPortal : FakeObjectKind::kObject;
    spec.definition = spec.kind == FakeObjectKind::kObject ? chair : 0;
    spec.x = (i * 7 % 64) * 16 + 8;
    spec.y = (i * 13 % 64) * 16 + 8;
    spec.data = {{1, static_cast<int16_t>(i % 8)}, {8, static_cast<int16_t>(i % 20 == 5 ? 0x10 : 0)}};
    objects.Add(spec);
  }
  const double median = Measure("CueTileWithNeighbours, 64x64 lot, 300 things", 200, [](int i) {
    ClearSpeechQueue();
    CueTileWithNeighbours(1, 1 + i * 7 % 62, 1 + i * 11 % 62);
    return 1;
  }, 20);
  const bool ok = median <= 1e6;
  std::printf("  budget: median %.3f ms (<= 1 ms)   %s\n", median / 1e6, ok ? "ok" : "OVER");
  ClearSpeechQueue();
  return ok ? 0 : 1;
}
