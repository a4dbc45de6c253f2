// Cost of the game-memory primitives that run hundreds of times per tick: a
// guarded 4-byte read (against a plain load of the same word), a read that faults,
// IsA on a class already in the cache, and a guarded call of a fake function.
#include <cstdio>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"

int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  RecordGameImage(kFakeImageBase);
  game.DefineClass({"cTSWin", {}});
  const FakeClass button = game.DefineClass({"cTSWinBtn", {"cTSWin", "cTSObject", "cRZRefCount"}});
  const uint32_t object = game.NewObject(button);
  const uint32_t word = game.Alloc(4);
  game.WriteU32(word, 7);
  const uint32_t hidden = game.Alloc(0x2000) + 0x1000;
  game.Protect(hidden & ~0xFFFu, 0x1000, PageAccess::kNone);
  const uint32_t function = game.NewFunctionAddress();
  game.OnCall(function, [](const GameCall& call) { return static_cast<uint32_t>(call.args[0]); });

  const double plain = Measure("plain 4-byte load", 2000, [&] {
    return *reinterpret_cast<volatile uint32_t*>(static_cast<uintptr_t>(word));
  });
  const double guarded = Measure("ReadIntOr, readable", 2000, [&] { return static_cast<uint32_t>(ReadIntOr(word, 0)); });
  Measure("ReadIntOr, faulting", 200, [&] { return static_cast<uint32_t>(ReadIntOr(hidden, 0)); });
  IsA(object, "cTSWin");
  const double is_a_last = Measure("IsA, cached, last of 4 bases", 2000, [&] { return IsA(object, "cRZRefCount") ? 1u : 0u; });
  Measure("IsA, cached, not a base", 2000, [&] { return IsA(object, "cXPerson") ? 1u : 0u; });
  Measure("GuardedGameCall of a fake, 1 argument", 2000, [&] {
    GameCall call;
    call.function = function;
    call.args[0] = 3;
    call.count = 1;
    uint32_t result = 0;
    GuardedGameCall(call, &result);
    return result;
  });
  std::printf("guarded read / plain load %.1fx; IsA / guarded read %.1fx\n", guarded / plain, is_a_last / guarded);
  return 0;
}
