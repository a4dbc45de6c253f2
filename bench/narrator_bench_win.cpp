// Cost of the narrator on the game's thread: its tick on a lot of 300 things with 8
// Sims (4 of the household, one selected) when nothing happened and no poller is due
// (it must not allocate: counted by a replaced operator new), when every poller is
// due, and with 64 balloons to word; the two detours the game calls most often: a
// sound event that is no honk and a balloon call that leaves the balloon as it was;
// the speed watch on a view that did not change (no allocation either); the
// relationship pairs of 64 persons at the widest social filter; and a party: 64
// visitors' conversation balloons in one tick at the default filter with a
// household of 8, beside the quiet tick, with the action queues the social check
// reads for them.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_allocations.h"
#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_events.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "mod/core/hooks.h"
#include "mod/core/settings.h"
#include "mod/core/speech/speech_client.h"
#include "mod/game/objects/household.h"
#include "mod/narrator/event_capture.h"
#include "mod/narrator/game_speed.h"
#include "mod/narrator/narrator_output.h"
#include "mod/narrator/narrator_tick.h"
#include "mod/narrator/sim_events.h"
#include "mod/screens/navigation/navigator.h"

namespace {

const char* const kKinds[6] = {"Chair", "Table", "Lamp", "Sofa", "Fridge", "Plant"};
// Out of wmain, whose inlined allocations the compiler would pair with the replaced
// operator new's frees.
const std::vector<int32_t> kHousehold = {1, 2, 3, 4};
const std::vector<FakeBalloonRecord> kThought = {{1, 3, 0x2000, 4, 5}};

int32_t SetBalloonLeavesIt(uint32_t, uint32_t, uint32_t) { return 0; }
uint32_t screen_for_watch = 0;
int32_t PlayEventPlays(uint32_t, uint32_t, uint32_t) { return 0; }

uint64_t AllocationsIn(int calls, void (*body)()) {
  const uint64_t before = g_allocations.load();
  for (int i = 0; i < calls; ++i) body();
  return g_allocations.load() - before;
}

// One balloon of each sort the narrator words differently: thoughts, shouts and
// talk on topics, careers, a named person, progress, a route failure.
struct BalloonSort {
  int32_t group, icon, kind;
};
constexpr BalloonSort kSorts[8] = {{3, 0, 0}, {3, 4, 1}, {2, 39, 2}, {2, 60, 2},
                                   {7, 0, 0}, {9, 4, 3}, {8, 2, 0}, {6, 16, 2}};

// The median of the timed part of each round, the rest of the round untimed.
template <class Setup, class Body>
double MeasureRounds(const char* name, int rounds, Setup&& setup, Body&& body) {
  std::vector<double> ns;
  for (int r = 0; r < rounds; ++r) {
    setup();
    const auto start = std::chrono::steady_clock::now();
    body();
    ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  const Spread spread = SortedSpread(ns);
  std::printf("%-48s median %9.1f ns   p99 %9.1f ns\n", name, spread.median, spread.p99);
  return spread.median;
}

}  // namespace

int wmain() {
  FakeGame game;
  if (!FakeGameSigned(game)) return 1;
  FakeWindows w(game);
  FakeObjects objects(game);
  FakeSims sims(game);
  FakeEvents events(game, objects, sims);
  const char* const names[8] = {"Ann", "Bob", "Dee", "Eve", "Cy", "Fay", "Gil", "Hal"};
  uint32_t sims_on_lot[8] = {};
  for (int i = 0; i < 8; ++i) sims_on_lot[i] = events.Sim(i + 1, names[i]);
  sims.SetHousehold(kHousehold);
  sims.Select(1);
  sims.RecordHouseholdCalls(false);
  for (int i = 0; i < 300; ++i) events.Thing(kKinds[i % 6], std::string(kKinds[i % 6]) + " " + std::to_string(i), 1, 50 + i);
  for (int i = 0; i < 3; ++i) events.Thing("Bills", "Bills", 0, 0);
  const uint32_t screen = w.NewWindow("cDDDSimsView", w.root());
  const FakeWindows::ViewControl view = w.NewViewControl(screen, "8:30 AM Monday, June 1");
  screen_for_watch = screen;
  w.SetSelected(view.speeds[0], true);
  uint64_t now = SettleScreen(w, screen);

  // The lot taken up and settled: the first polls have taken stock.
  for (int i = 0; i < 20; ++i) {
    now += 1000;
    SetClockForTests(now);
    NarratorTick();
  }
  ClearSpeechQueue();
  std::printf("on a lot: %s, %zu visitors known\n", Narration().lot != 0 ? "yes" : "no", Narration().visitors.size());

  // Nothing happened and nothing is due: the clock stands still.
  const uint64_t quiet = AllocationsIn(1000, &NarratorTick);
  std::printf("NarratorTick, no events and no poller due: %llu allocations in 1000 ticks\n",
              static_cast<unsigned long long>(quiet));
  const double tick = Measure("NarratorTick, no events, no poller due", 4000, [] {
    NarratorTick();
    return 1;
  });

  // Every poller due on every call: the visitors, the bills, the lot's identity and
  // the selected Sim's needs, money, room, actions and relationships.
  const double due = Measure(
      "NarratorTick, every poller due", 200,
      [&] {
        now += 1000;
        SetClockForTests(now);
        NarratorTick();
        return 1;
      },
      5);
  ClearSpeechQueue();

  MutableHooks().play_event_original = &PlayEventPlays;
  MutableHooks().set_balloon_primitive_original = &SetBalloonLeavesIt;
  static uint32_t bell = events.NewName("object_phone_ring");
  const uint64_t sound = AllocationsIn(1000, [] { PlayEventDetour(0, bell, 7); });
  std::printf("PlayEventDetour, no honk: %llu allocations in 1000 calls\n", static_cast<unsigned long long>(sound));
  const double play = Measure("PlayEventDetour, no honk", 4000, [] { return PlayEventDetour(0, bell, 7) + 1; });

  static uint32_t over = sims_on_lot[4];
  events.SetBalloons(over, kThought);
  FakeBalloonOperand thought;
  thought.group = 3;
  thought.icon = 2;
  static uint32_t operand = events.NewOperand(thought);
  static uint32_t frame = events.NewFrame({17, 0, 0, 0, {}});
  const uint64_t balloon = AllocationsIn(1000, [] { SetBalloonPrimitiveDetour(over, frame, operand); });
  std::printf("SetBalloonPrimitiveDetour, balloon unchanged: %llu allocations in 1000 calls\n",
              static_cast<unsigned long long>(balloon));
  const double shown =
      Measure("SetBalloonPrimitiveDetour, balloon unchanged", 4000, [] { return SetBalloonPrimitiveDetour(over, frame, operand) + 1; });

  // 64 balloons over the 8 Sims, queued as the detour queues them, worded in one tick.
  static std::vector<BalloonCapture> captures;
  for (int i = 0; i < 64; ++i) {
    const uint32_t sim = sims_on_lot[i % 8];
    events.SetBalloons(sim, kThought);
    const BalloonSort& sort = kSorts[(i / 8 + i) % 8];
    BalloonCapture c;
    c.valid = 1;
    c.object = sim;
    c.group = sort.group;
    c.icon = sort.icon;
    c.kind = static_cast<uint8_t>(sort.kind);
    c.tree_id = static_cast<uint16_t>(0x100 + i);
    c.stack_object_id = events.IdOf(sims_on_lot[(i + 1) % 8]);
    c.person_index = events.IdOf(sims_on_lot[(i + 2) % 8]);
    c.second_index = -1;
    captures.push_back(c);
  }
  const double balloons = MeasureRounds(
      "NarratorTick, 64 balloons", 200,
      [&] {
        for (const BalloonCapture& c : captures) QueueBalloon(c);
        now += 30;
        SetClockForTests(now);
      },
      [] { NarratorTick(); });
  ClearSpeechQueue();

  // The speed watch: the view, its buttons and its clock as they were.
  WatchGameSpeed(screen_for_watch);
  const uint64_t watch_allocations = AllocationsIn(1000, [] { WatchGameSpeed(screen_for_watch); });
  std::printf("WatchGameSpeed, view unchanged: %llu allocations in 1000 calls\n",
              static_cast<unsigned long long>(watch_allocations));
  const double watch = Measure("WatchGameSpeed, view unchanged", 4000, [] {
    WatchGameSpeed(screen_for_watch);
    return 1;
  });

  // 64 persons on the lot: the selected Sim and 63 others, 1953 pairs among them.
  std::vector<uint32_t> visitors;
  for (int i = 9; i <= 64; ++i) visitors.push_back(events.Sim(i, "Sim " + std::to_string(i)));
  ToggleSetting(SettingKey::kSocial);  // 2 -> 3: everyone's conversations
  static std::vector<int32_t> others = OthersOnLot(1);
  std::printf("pair poll: %zu others, %zu pairs read at filter %d\n", others.size(),
              RelationPairs(others, FamilyMemberIds(), ReadSocialFilter()).size(), ReadSocialFilter());
  const double pairs = Measure(
      "RelationshipChangesOf, 64 persons, filter 3", 50,
      [&] {
        now += 1000;
        RelationshipChangesOf(now, false, others);
        return 1;
      },
      2);

  // The party: a household of 8 and 64 visitors talking among themselves, so that
  // each balloon asks the visitor's queue and every member's whether the family
  // takes part; the default filter.
  const std::vector<int32_t> party_household = {1, 2, 3, 4, 5, 6, 7, 8};
  sims.SetHousehold(party_household);
  while (ToggleSetting(SettingKey::kSocial) != 2) {
  }
  for (int i = 65; i <= 72; ++i) visitors.push_back(events.Sim(i, "Sim " + std::to_string(i)));
  for (const uint32_t visitor : visitors) events.SetBalloons(visitor, kThought);
  static std::vector<BalloonCapture> party;
  for (size_t i = 0; i < visitors.size(); ++i) {
    BalloonCapture c;
    c.valid = 1;
    c.object = visitors[i];
    c.group = 2;
    c.icon = static_cast<int32_t>(i % 19) * 3;
    c.kind = 2;
    c.tree_id = static_cast<uint16_t>(0x300 + i);
    c.stack_object_id = events.IdOf(visitors[(i + 1) % visitors.size()]);
    c.second_index = -1;
    party.push_back(c);
  }
  // One tick with every poller due, then the balloons 30 ms later: the selected
  // Sim's own action poll (every 300 ms) is not due, the reads are the social check's.
  now += 1000;
  SetClockForTests(now);
  NarratorTick();
  for (const BalloonCapture& c : party) QueueBalloon(c);
  now += 30;
  SetClockForTests(now);
  const int reads_before = sims.calls(fake_sim_functions::kQueue);
  NarratorTick();
  const int party_reads = sims.calls(fake_sim_functions::kQueue) - reads_before;
  std::printf("party tick: %zu balloons, household of %zu, %d action-queue reads\n", party.size(),
              party_household.size(), party_reads);
  const double party_tick = MeasureRounds(
      "NarratorTick, a party: 64 visitors' balloons", 200,
      [&] {
        for (const BalloonCapture& c : party) QueueBalloon(c);
        now += 30;
        SetClockForTests(now);
      },
      [] { NarratorTick(); });
  ClearSpeechQueue();

  std::printf(
      "budgets: quiet tick %.4f ms (< 0.05, no allocation); party tick %.3f ms (< 2; %d action-queue reads, "
      "at most 72); every poller due %.3f ms (< 1); "
      "64 balloons %.3f ms (< 2); PlayEventDetour %.3f us (< 1, no allocation); "
      "SetBalloonPrimitiveDetour %.3f us (< 2); WatchGameSpeed %.4f ms (< 0.02, no allocation); "
      "pair poll %.3f ms (< 5)\n",
      tick / 1e6, party_tick / 1e6, party_reads, due / 1e6, balloons / 1e6, play / 1e3, shown / 1e3, watch / 1e6,
      pairs / 1e6);
  MutableHooks() = HookOverrides{};
  ClearClockForTests();
  return 0;
}
