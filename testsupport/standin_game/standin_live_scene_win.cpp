// The live scene of the stand-in's fake game: the live view of a small lot with a
// household of two, Ann (selected) and Bob, a kitchen and a living room joined by a
// door, about a dozen things, the live controls, the picker tool whose menus open
// as the game's do (modal: the menu's own message loop runs until it closes), and a
// visitor, Cy, who comes onto the lot a few seconds after the mod first reads the
// household. What the game does in answer to the mod is noted:
//   menu <thing>          a pie menu opened for the thing
//   chose <entry>         an entry was chosen and queued for the selected Sim
//   menu closed           the menu closed without a choice
//   visitor <name>        the visitor came onto the lot
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "fakegame/fake_events.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"
#include "fakegame/fake_windows.h"
#include "standin_game/standin_scenes.h"

namespace {

// The game's numbers, as this scene lays them out.
constexpr uint32_t kOpenMenu = 0x621960;
constexpr uint32_t kCenterView = 0x53A210;
constexpr uint32_t kSetFollowedSim = 0x57F480;
constexpr uint32_t kStopFollow = 0x4BA880;
constexpr uint32_t kFollowedGlobal = 0xA67548;
constexpr uint32_t kSelectedFlag = 0x02;  // person +276
constexpr uint32_t kPersonFlags = 276;
constexpr int32_t kLotSize = 16;
constexpr uint16_t kKitchen = 2;
constexpr uint16_t kLivingRoom = 3;
constexpr uint16_t kOutside = 1;
// The visitor comes this long after the mod first reads the household: the mod
// takes the people it finds in its first seconds on a lot as already there.
constexpr UINT kVisitorAfterMs = 9500;

struct Thing {
  const char* name;
  int32_t x;  // tile
  int32_t y;
  int32_t value;  // what it sells for
  std::vector<std::string> menu;
};

const Thing kThings[] = {
    {"Fridge", 2, 2, 480, {"Have Snack", "Have Quick Meal", "Cook Dinner"}},
    {"Stove", 3, 2, 320, {"Clean"}},
    {"Counter", 4, 2, 110, {}},
    {"Dining Table", 3, 5, 70, {}},
    {"Dining Chair", 2, 5, 60, {"Sit"}},
    {"Dining Chair", 4, 5, 60, {"Sit"}},
    {"Sofa", 9, 2, 290, {"Sit", "Nap"}},
    {"Television", 9, 6, 250, {"Turn On"}},
    {"Floor Lamp", 11, 2, 40, {"Turn Off"}},
    {"Potted Plant", 11, 6, 30, {"Water"}},
};

struct Scene {
  explicit Scene(FakeGame& g) : game(g), w(g), objects(g), sims(g), lot(g, kLotSize), events(g, objects, sims), pies(g, w) {}

  FakeGame& game;
  FakeWindows w;
  FakeObjects objects;
  FakeSims sims;
  FakeLot lot;
  FakeEvents events;
  FakePieMenus pies;
  StandinNote note = nullptr;
  uint32_t live = 0;
  uint32_t ann = 0;
  uint32_t bob = 0;
  std::map<int32_t, const Thing*> menus;  // object id -> its thing
  std::map<int32_t, uint32_t> objects_by_id;
  uint32_t menu_object = 0;  // the thing whose menu is open
  std::map<int32_t, std::string> names;   // neighbour id -> name
  int32_t selected_id = 1;
  bool visitor_due = false;
};

Scene* g_scene = nullptr;

void Note(const std::string& line) {
  if (g_scene->note != nullptr) g_scene->note(line.c_str());
}

void CALLBACK VisitorArrives(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Scene& s = *g_scene;
  const uint32_t cy = s.events.Sim(3, "Cy");
  s.objects.SetPlacement(cy, 12, 8, 1);
  Note("visitor Cy");
}

// The game's picker opens the thing's menu and runs it as a modal loop: the mod's
// ticks and keys arrive inside this call until an entry is chosen or the menu ends.
uint32_t OpenMenu(const GameCall& call) {
  Scene& s = *g_scene;
  const auto found = s.menus.find(static_cast<int32_t>(static_cast<uint32_t>(call.args[2])));
  if (found == s.menus.end() || found->second->menu.empty()) return 0;
  s.menu_object = s.objects_by_id[found->first];
  const uint32_t menu = s.w.NewPieMenu(s.w.root(), found->second->menu);
  s.w.SetRect(menu, {412, 284, 612, 484});
  s.pies.SetReturnWindow(s.live);
  s.w.SetActive(menu);
  Note(std::string("menu ") + found->second->name);
  const size_t chosen_before = s.pies.selections().size();
  MSG message;
  while (s.w.U32(s.w.manager(), 36) == menu) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The program is ending: the outer loop must see the quit too.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  bool chose = false;
  for (size_t i = chosen_before; i < s.pies.selections().size(); ++i) chose = chose || s.pies.selections()[i].flag == 1;
  if (!chose) Note("menu closed");
  return 0;
}

void Choose(uint32_t menu, int32_t index) {
  Scene& s = *g_scene;
  // The entry's text as the menu showed it.
  const uint32_t begin = s.w.U32(menu, 488);
  const uint32_t end = s.w.U32(menu, 492);
  if (index < 0 || begin + 52u * static_cast<uint32_t>(index) >= end) return;
  std::string entry;
  const uint32_t record = begin + 52u * static_cast<uint32_t>(index);
  const uint32_t size = s.game.ReadU32(record + 16);
  for (uint32_t i = 0; i < size && i < 15; ++i) entry += static_cast<char>(s.game.ReadU8(record + i));
  FakeQueueItem item;
  item.name = entry;
  item.target = s.menu_object;
  s.sims.Sim(s.selected_id).queue.push_back(item);
  // The live panel shows the queue as icons, the newest last.
  const uint32_t icon = s.w.NewWindow("cActionIcon", s.live);
  s.w.SetText(icon, entry);
  const int32_t left = 10 + 40 * static_cast<int32_t>(s.sims.Sim(s.selected_id).queue.size() - 1);
  s.w.SetRect(icon, {left, 700, left + 32, 732});
  Note("chose " + entry);
}

// The camera: centring on a thing and following a Sim are the game's to do; the
// scene only keeps the followed Sim where the game does.
void InstallCamera(Scene& s) {
  s.game.OnGameCall(kCenterView, [](const GameCall&) -> uint32_t { return 0; });
  s.game.OnGameCall(kSetFollowedSim, [](const GameCall& call) -> uint32_t {
    g_scene->game.SetGlobal(kFollowedGlobal, static_cast<uint32_t>(call.args[0]));
    return 0;
  });
  s.game.OnGameCall(kStopFollow, [](const GameCall&) -> uint32_t {
    g_scene->game.SetGlobal(kFollowedGlobal, 0);
    return 0;
  });
}

void LayOutLot(Scene& s) {
  s.lot.FillRooms(1, kOutside);
  for (int32_t y = 1; y <= 7; ++y) {
    for (int32_t x = 1; x <= 5; ++x) s.lot.SetRoom(1, x, y, kKitchen);
    for (int32_t x = 7; x <= 12; ++x) s.lot.SetRoom(1, x, y, kLivingRoom);
  }
  s.lot.InstallRooms();
  FakeRoom kitchen;
  kitchen.area = 2 * 35;
  FakeRoom living;
  living.area = 2 * 42;
  FakeRoom outside;
  outside.outside = true;
  s.lot.AddRoomRecord(kKitchen, kitchen);
  s.lot.AddRoomRecord(kLivingRoom, living);
  s.lot.AddRoomRecord(kOutside, outside);
  s.lot.InstallWalls();
}

void LayOutPeople(Scene& s) {
  s.ann = s.events.Sim(1, "Ann");
  s.objects.SetPlacement(s.ann, 3, 3, 1);
  s.bob = s.events.Sim(2, "Bob");
  s.objects.SetPlacement(s.bob, 9, 4, 1);
  s.game.WriteU32(s.ann + kPersonFlags, kSelectedFlag);
  s.sims.SetHousehold({1, 2});
  s.sims.DuringHouseholdCall([] {
    if (g_scene->visitor_due) return;
    g_scene->visitor_due = true;
    SetTimer(nullptr, 0, kVisitorAfterMs, &VisitorArrives);
  });
}

void LayOutThings(Scene& s) {
  for (const Thing& t : kThings) {
    const uint32_t thing = s.events.Thing(t.name, t.name, 1, t.value);
    s.objects.SetPlacement(thing, t.x, t.y, 1);
    s.game.WriteU32(thing + 244, static_cast<uint32_t>(t.x * 16 + 8));
    s.game.WriteU32(thing + 248, static_cast<uint32_t>(t.y * 16 + 8));
    s.menus[s.events.IdOf(thing)] = &t;
    s.objects_by_id[s.events.IdOf(thing)] = thing;
  }
}

}  // namespace

void LayOutLiveScene(FakeGame& game, StandinNote note) {
  auto* s = new Scene(game);
  g_scene = s;
  s->note = note;
  LayOutLot(*s);
  LayOutPeople(*s);
  LayOutThings(*s);

  s->live = s->w.NewWindow("cDDDSimsView", s->w.root());
  s->w.SetRect(s->live, {0, 0, 1024, 768});
  s->w.NewViewControl(s->live, "Monday 8:00");
  s->w.NewControlPanel(s->live, "cWinPeople");
  s->objects.SetCurrentTool(s->objects.NewTool(s->objects.picker_class));
  InstallCamera(*s);
  s->game.OnGameCall(kOpenMenu, &OpenMenu);
  s->pies.OnChoose(&Choose);
  s->w.SetActive(s->live);
}
