// What the house benchmarks share over the fake game: a drawn lot put into the
// signed game's lot, objects and house, a thing in the move tool's hand with every
// occupied tile refused, and a key pressed through the message export with its
// key-down timed.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "bench/bench_game.h"
#include "fakegame/drawn_lot.h"
#include "fakegame/fake_buy_mode.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"
#include "mod/assembly/entry.h"

struct BenchLot {
  explicit BenchLot(uint32_t object_capacity) : objects(game, object_capacity) {}

  // The game signed and the drawing put into a fake lot of its size; false, with
  // the line that says why, when the game could not have its pages.
  bool Place(const DrawnLot& drawing) {
    if (!FakeGameSigned(game)) return false;
    drawn = drawing;
    lot.emplace(game, drawn.size);
    PlaceDrawnLot(drawn, *lot, objects, house);
    return true;
  }

  FakeGame game;
  FakeWindows windows{game};
  FakeObjects objects;
  FakeHouse house{game};
  DrawnLot drawn;
  std::optional<FakeLot> lot;
};

// A thing in the move tool's hand, one tile or two side by side, turning in steps
// of two; its lead object.
inline uint32_t HoldBenchThing(BenchLot& bench, FakeBuyMode& buy, bool two_tiles) {
  FakeObjectSpec spec;
  spec.kind = two_tiles ? FakeObjectKind::kMultiTile : FakeObjectKind::kObject;
  spec.definition = bench.objects.Definition({"Bench Thing", 0, {{9, 4}, {40, 0x01}}});
  spec.placed = false;
  const uint32_t lead = bench.objects.Add(spec);
  if (two_tiles) {
    const uint32_t part = bench.objects.Add(spec);
    bench.house.SetPartOffset(lead, 0, 0);
    bench.house.SetPartOffset(part, 1, 0);
    bench.objects.ChainParts(lead, {lead, part});
  }
  buy.Hold(lead);
  buy.SetRotationStep(lead, 2);
  return lead;
}

// Refused on every tile a thing of the ground floor stands on, as the game refuses
// them.
inline void RefuseOccupied(const DrawnLot& drawn, FakeBuyMode& buy) {
  for (const DrawnThing& thing : drawn.things)
    if (thing.level == 1)
      for (int32_t facing = 0; facing < 8; facing += 2) buy.SetFit(thing.x, thing.y, facing, {false, 7});
}

// One key through the message export with the messages' key data: the key-down
// timed from the call to its return, in milliseconds, then its key-up, untimed.
// taken, when given, is the key-down's answer (1: kept from the game).
inline double TimedKeyPress(uintptr_t key, intptr_t down_data, intptr_t up_data, int32_t* taken = nullptr) {
  intptr_t result = 0;
  const auto start = std::chrono::steady_clock::now();
  const int32_t answer = KR_OnMessage(nullptr, WM_KEYDOWN, key, down_data, &result);
  const auto stop = std::chrono::steady_clock::now();
  KR_OnMessage(nullptr, WM_KEYUP, key, up_data, &result);
  if (taken != nullptr) *taken = answer;
  return std::chrono::duration<double, std::milli>(stop - start).count();
}
