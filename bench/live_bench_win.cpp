// Cost of the live view's camera watch and of one typed character of the lot
// search. The camera tick runs on a settled lot with nothing changing and must not
// allocate (counted by a replaced operator new). The typed character goes from
// TypeIntoSearch to the queued line with its rescan, over a 300-thing lot (12
// kinds, 20 rooms) whose search is a plain scan of the things' names (the lot
// browser's own search lives in the game model).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_allocations.h"
#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/live/live_controls.h"
#include "mod/screens/live/lot_search.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"

namespace {

const char* const kKinds[12] = {"Chair", "Table", "Bed", "Lamp", "Sofa", "Counter",
                                "Fridge", "Stove", "Toilet", "Shower", "Painting", "Plant"};

struct Lot {
  std::vector<std::string> names;  // 300 things
  std::vector<int> kinds;
  std::vector<int> rooms;
  std::vector<size_t> matches;
  bool showing_results = false;
};
Lot g_lot;

int32_t SearchThings(const std::string& text) {
  g_lot.matches.clear();
  const std::string key = SearchKey(text);
  for (size_t i = 0; i < g_lot.names.size(); ++i)
    if (SearchKey(g_lot.names[i]).find(key) != std::string::npos) g_lot.matches.push_back(i);
  return static_cast<int32_t>(g_lot.matches.size());
}

ScreenGroup KindGroup() {
  ScreenGroup group;
  group.key = kGroupThingsByKind;
  auto add = [&](const std::string& label, int32_t index) {
    ScreenItem item;
    item.window = kGroupThingsByKind;
    item.kind = kItemLotThing;
    item.label = label;
    item.group = kGroupThingsByKind;
    item.index = index;
    group.items.push_back(item);
  };
  if (g_lot.showing_results) {
    for (size_t i : g_lot.matches) add(g_lot.names[i], static_cast<int32_t>(i));
  } else {
    for (int k = 0; k < 12; ++k) add(kKinds[k], k);
  }
  return group;
}

}  // namespace

int wmain() {
  FakeGame game;
  if (!FakeGameSigned(game)) return 1;
  FakeWindows w(game);
  FakeObjects objects(game);
  FakeLot lot(game, 16);
  lot.SetRotation(1);
  game.SetGlobal(0xA67118, 2);
  game.OnGameCall(0x57F480, [&](const GameCall& c) -> uint32_t {
    game.SetGlobal(0xA67548, static_cast<uint32_t>(c.args[0]));
    return 0;
  });
  FakeObjectSpec person;
  person.kind = FakeObjectKind::kPerson;
  person.definition = objects.Definition({"Ann", 0, {}});
  person.person_flags = 0x02;  // selected
  objects.Add(person);

  for (int i = 0; i < 300; ++i) {
    g_lot.names.push_back(std::string(kKinds[i % 12]) + " " + std::to_string(i) + (i % 7 == 0 ? " \xC3\xA9t\xC3\xA9" : ""));
    g_lot.kinds.push_back(i % 12);
    g_lot.rooms.push_back(i % 20);
  }
  ScreenNeighbours& n = Neighbours();
  n.search_lot_objects = &SearchThings;
  n.set_group_selection = [](uint32_t key, int32_t selection) {
    if (key == kGroupThingsByKind) g_lot.showing_results = selection == 1000;
  };
  n.build_kind_groups = &KindGroup;
  n.neighbor_name_cached = [](int32_t) { return std::string("Ann"); };

  const uint32_t screen = w.NewWindow("cDDDSimsView", w.root());
  w.NewViewControl(screen, "Monday 8:00 AM, day 3");
  w.NewControlPanel(screen, "cWinPeople");
  SettleScreen(w, screen);
  for (int i = 0; i < 3; ++i) CameraTick();

  const uint64_t before = g_allocations.load();
  for (int i = 0; i < 1000; ++i) CameraTick();
  std::printf("CameraTick, nothing changing: %llu allocations in 1000 ticks\n",
              static_cast<unsigned long long>(g_allocations.load() - before));
  const double camera = Measure("CameraTick, nothing changing", 2000, [] {
    CameraTick();
    return 1;
  });

  StartLotSearch();
  TypeIntoSearch('c');
  std::printf("\"c\" matches %zu of %zu things\n", g_lot.matches.size(), g_lot.names.size());
  // One typed character and one Backspace: both search again, rescan and queue a line.
  const double pair = Measure("TypeIntoSearch('h') + SearchBackspace", 200, [] {
    TypeIntoSearch('h');
    SearchBackspace();
    ClearSpeechQueue();
    return g_lot.matches.size();
  }, 5);
  std::printf("budgets: camera tick %.4f us (< 20); one typed character about %.3f ms (median < 2)\n", camera / 1e3,
              pair / 2e6);
  ClearClockForTests();
  return 0;
}
