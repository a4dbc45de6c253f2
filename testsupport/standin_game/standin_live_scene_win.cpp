// The live scene of the stand-in's fake game: the live view of a small lot with a
// household of two, Ann (selected) and Bob, a kitchen and a living room joined by a
// door, about a dozen things, the live controls (clock, funds, pause, speeds, floor
// and mode buttons) and the people panel's portraits, the picker tool whose menus
// open as the game's do (modal: the menu's own message loop runs until it closes),
// buy mode (F2; F1 back to live mode) with a catalogue of a few products whose
// buttons put a purchase in the move tool's hand, a fit table, and a drop that
// pays for it, and a visitor, Cy, who comes onto the lot a few seconds after the
// mod first reads the household. What the game does in answer to the mod
// is noted:
//   menu <thing>          a pie menu opened for the thing
//   chose <entry>         an entry was chosen and queued for the selected Sim
//   menu closed           the menu closed without a choice
//   buy mode, live mode   the mode the key chose
//   in hand <product>     a product was bought: the move tool holds it
//   placed at <x>,<y>, funds <n>   the bought thing was put down and paid for
//   visitor <name>        the visitor came onto the lot
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "fakegame/fake_buy_mode.h"
#include "fakegame/fake_events.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_shop.h"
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
constexpr uint32_t kPersonDefinition = 288;
constexpr int32_t kLotSize = 16;
constexpr uint16_t kKitchen = 2;
constexpr uint16_t kLivingRoom = 3;
constexpr uint16_t kOutside = 1;
// The house: the kitchen west of the living room, one wall between them.
constexpr int32_t kHouseWest = 2, kHouseEast = 12, kHouseNorth = 2, kHouseSouth = 8, kKitchenEast = 6;
// Grid::WallsAt's side mask.
constexpr uint32_t kWallYMinus = 0x01, kWallXMinus = 0x02, kWallYPlus = 0x04, kWallXPlus = 0x08;
constexpr uint16_t kWallPattern = 3;
// Floor patterns and their surface bytes: 1 tile, 0 wood.
constexpr uint16_t kKitchenFloor = 10, kLivingRoomFloor = 11;
constexpr uint8_t kTileSurface = 1, kWoodSurface = 0;
// An object's definition attribute words and data words.
constexpr int kAttrKind = 9;
constexpr int kAttrFunctionFlags = 40;
constexpr int kAttrRoomFlags = 39;
constexpr int kAttrCatalogSet = 41;
constexpr uint16_t kKindPerson = 2;
constexpr uint16_t kKindThing = 2;
constexpr uint16_t kKindPortal = 8;
constexpr int kDataFacing = 1;
constexpr uint32_t kNameSet = 140;
constexpr uint32_t kCtssTag = 0x43545353;  // "CTSS"
constexpr int kDataFlags = 8;
constexpr int16_t kDoorFlags = 0x10;
constexpr int16_t kWindowFlags = 0x08;
// The game's keys for its modes.
constexpr uint32_t kLiveModeKey = 0x70;  // F1
constexpr uint32_t kBuyModeKey = 0x71;   // F2
constexpr int32_t kFamilyFunds = 20000;
constexpr int32_t kSomethingInTheWay = 12;
// The visitor comes this long after the mod first reads the household: the mod
// takes the people it finds in its first seconds on a lot as already there.
constexpr UINT kVisitorAfterMs = 9500;

// What things are for (their function flags).
constexpr uint16_t kSeating = 0x01, kSurfaces = 0x02, kAppliances = 0x04, kElectronics = 0x08, kDecorative = 0x20,
                   kLighting = 0x80;

// Facings: 0 toward x - 1 (west), 2 toward y + 1 (south), 4 east, 6 north.
struct Thing {
  const char* name;
  int32_t x;  // tile
  int32_t y;
  int32_t facing;  // a thing is used from the tile in front of it
  int32_t value;   // what it sells for
  uint16_t function_flags;
  std::vector<std::string> menu;
};

const Thing kThings[] = {
    {"Fridge", 3, 3, 2, 480, kAppliances, {"Have Snack", "Have Quick Meal", "Cook Dinner"}},
    {"Stove", 4, 3, 2, 320, kAppliances, {"Clean"}},
    {"Counter", 5, 3, 2, 110, kSurfaces, {}},
    {"Dining Table", 4, 6, 2, 70, kSurfaces, {}},
    {"Dining Chair", 3, 6, 4, 60, kSeating, {"Sit"}},
    {"Dining Chair", 5, 6, 0, 60, kSeating, {"Sit"}},
    {"Sofa", 10, 3, 2, 290, kSeating, {"Sit", "Nap"}},
    {"Television", 10, 7, 6, 250, kElectronics, {"Turn On"}},
    {"Floor Lamp", 12, 3, 2, 40, kLighting, {"Turn Off"}},
    {"Potted Plant", 12, 7, 6, 30, kDecorative, {"Water"}},
};

struct Product {
  const char* name;
  int32_t price;
  uint16_t function_flags;
  uint16_t room_flags;  // the catalogue's: 0x01 kitchen, 0x08 living room, 0x20 dining room
};

const Product kProducts[] = {
    {"Dining Chair", 80, kSeating, 0x21},
    {"Floor Lamp", 45, kLighting, 0x08},
    {"Potted Plant", 30, kDecorative, 0x08},
};

struct Scene {
  explicit Scene(FakeGame& g)
      : game(g),
        w(g),
        objects(g),
        sims(g),
        lot(g, kLotSize),
        events(g, objects, sims),
        pies(g, w),
        buy(objects, w),
        shop(buy, objects, w),
        house(g) {}

  FakeGame& game;
  FakeWindows w;
  FakeObjects objects;
  FakeSims sims;
  FakeLot lot;
  FakeEvents events;
  FakePieMenus pies;
  FakeBuyMode buy;
  FakeShop shop;
  FakeHouse house;
  StandinNote note = nullptr;
  uint32_t picker = 0;
  uint32_t people_panel = 0;  // the control panel in live mode
  uint32_t buy_panel = 0;     // and in buy mode
  uint32_t catalog = 0;
  uint32_t funds_button = 0;  // the view control's, showing the funds
  uint32_t live = 0;
  uint32_t ann = 0;
  uint32_t bob = 0;
  std::map<int32_t, const Thing*> menus;  // object id -> its thing
  std::map<int32_t, uint32_t> objects_by_id;
  uint32_t menu_object = 0;  // the thing whose menu is open
  const Thing* menu_thing = nullptr;
  int32_t selected_id = 1;
  bool visitor_due = false;
};

Scene* g_scene = nullptr;

void Note(const std::string& line) {
  if (g_scene->note != nullptr) g_scene->note(line.c_str());
}

// The money as the game shows it: "$20,000".
std::string Money(int32_t amount) {
  std::string digits = std::to_string(amount < 0 ? -amount : amount);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return (amount < 0 ? "-$" : "$") + digits;
}

// A Sim standing on the lot, listed among its objects as the game lists people.
uint32_t Person(Scene& s, int32_t id, const std::string& name, int32_t x, int32_t y) {
  const uint32_t person = s.events.Sim(id, name);
  s.objects.SetAttribute(s.game.ReadU32(person + kPersonDefinition), kAttrKind, kKindPerson);
  s.objects.SetPlacement(person, x, y, 1);
  s.game.WriteU32(person + 244, static_cast<uint32_t>(x * 16 + 8));
  s.game.WriteU32(person + 248, static_cast<uint32_t>(y * 16 + 8));
  return person;
}

void CALLBACK VisitorArrives(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Scene& s = *g_scene;
  Person(s, 3, "Cy", 9, kLotSize - 3);
  Note("visitor Cy");
}

// The game's picker opens the thing's menu and runs it as a modal loop: the mod's
// ticks and keys arrive inside this call until an entry is chosen or the menu ends.
uint32_t OpenMenu(const GameCall& call) {
  Scene& s = *g_scene;
  const auto found = s.menus.find(static_cast<int32_t>(static_cast<uint32_t>(call.args[2])));
  if (found == s.menus.end() || found->second->menu.empty()) return 0;
  s.menu_object = s.objects_by_id[found->first];
  s.menu_thing = found->second;
  const uint32_t menu = s.w.NewPieMenu(s.w.root(), found->second->menu);
  s.w.SetRect(menu, {412, 284, 612, 484});
  s.pies.SetReturnWindow(s.live);
  s.w.SetActive(menu);
  Note(std::string("menu ") + found->second->name);
  const size_t chosen_before = s.pies.selections().size();
  MSG message;
  while (s.w.Active() == menu) {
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

void Choose(uint32_t, int32_t index) {
  Scene& s = *g_scene;
  if (s.menu_thing == nullptr || index < 0 || static_cast<size_t>(index) >= s.menu_thing->menu.size()) return;
  const std::string entry = s.menu_thing->menu[static_cast<size_t>(index)];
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
  s.lot.AddPattern(kKitchenFloor, "Checkered Tile", kTileSurface);
  s.lot.AddPattern(kLivingRoomFloor, "Oak Planks", kWoodSurface);
  for (int32_t y = kHouseNorth; y <= kHouseSouth; ++y) {
    for (int32_t x = kHouseWest; x <= kHouseEast; ++x) {
      const bool kitchen = x <= kKitchenEast;
      s.lot.SetRoom(1, x, y, kitchen ? kKitchen : kLivingRoom);
      s.lot.SetFloor(1, x, y, kitchen ? kKitchenFloor : kLivingRoomFloor);
    }
  }
  s.lot.InstallRooms();
  FakeRoom kitchen;
  kitchen.area = 2 * (kKitchenEast - kHouseWest + 1) * (kHouseSouth - kHouseNorth + 1);
  FakeRoom living;
  living.area = 2 * (kHouseEast - kKitchenEast) * (kHouseSouth - kHouseNorth + 1);
  FakeRoom outside;
  outside.outside = true;
  s.lot.AddRoomRecord(kKitchen, kitchen);
  s.lot.AddRoomRecord(kLivingRoom, living);
  s.lot.AddRoomRecord(kOutside, outside);
  // The outer walls and the one between the rooms, on both of its sides.
  s.lot.InstallWalls();
  for (int32_t y = kHouseNorth; y <= kHouseSouth; ++y) {
    for (int32_t x = kHouseWest; x <= kHouseEast; ++x) {
      FakeWalls walls;
      if (y == kHouseNorth) walls.mask |= kWallYMinus;
      if (y == kHouseSouth) walls.mask |= kWallYPlus;
      if (x == kHouseWest || x == kKitchenEast + 1) walls.mask |= kWallXMinus;
      if (x == kHouseEast || x == kKitchenEast) walls.mask |= kWallXPlus;
      for (uint16_t& pattern : walls.patterns) pattern = kWallPattern;
      if (walls.mask != 0) s.lot.SetWalls(x, y, 1, walls);
    }
  }
}

void LayOutPeople(Scene& s) {
  s.ann = Person(s, 1, "Ann", 4, 4);
  s.bob = Person(s, 2, "Bob", 10, 5);
  s.game.WriteU32(s.ann + kPersonFlags, kSelectedFlag);
  s.sims.SetHousehold({1, 2});
  s.sims.DuringHouseholdCall([] {
    if (g_scene->visitor_due) return;
    g_scene->visitor_due = true;
    SetTimer(nullptr, 0, kVisitorAfterMs, &VisitorArrives);
  });
}

uint32_t NamedDefinition(Scene& s, const std::string& name, uint16_t kind) {
  const uint32_t definition = s.objects.Definition({name, 0, {{kAttrKind, kind}, {kAttrCatalogSet, kNameSet}}});
  s.objects.SetStrings(definition, kNameSet, kCtssTag, {name});
  return definition;
}

// A door or a window standing in a wall, or the lot's entrance at its edge.
void Portal(Scene& s, const std::string& name, int16_t flags, int32_t x, int32_t y, int32_t facing, int32_t value) {
  FakeObjectSpec spec;
  spec.kind = FakeObjectKind::kPortal;
  spec.definition = NamedDefinition(s, name, kKindPortal);
  spec.x = x * 16 + 8;
  spec.y = y * 16 + 8;
  spec.data = {{kDataFlags, flags}, {kDataFacing, static_cast<int16_t>(facing)}};
  const uint32_t portal = s.objects.Add(spec);
  s.objects.SetSaleValue(portal, value);
}

void LayOutThings(Scene& s) {
  for (const Thing& t : kThings) {
    const uint32_t thing = s.events.Thing(t.name, t.name, t.function_flags, t.value);
    s.objects.SetPlacement(thing, t.x, t.y, 1);
    s.game.WriteU32(thing + 244, static_cast<uint32_t>(t.x * 16 + 8));
    s.game.WriteU32(thing + 248, static_cast<uint32_t>(t.y * 16 + 8));
    s.objects.SetData(thing, kDataFacing, static_cast<int16_t>(t.facing));
    s.house.SetSlots(thing, {FakeSlot{}});
    s.menus[s.events.IdOf(thing)] = &t;
    s.objects_by_id[s.events.IdOf(thing)] = thing;
    // Nothing else fits where a thing stands.
    for (int32_t facing = 0; facing < 8; ++facing) s.buy.SetFit(t.x, t.y, facing, {false, kSomethingInTheWay});
  }
  Portal(s, "Door", kDoorFlags, kKitchenEast + 1, 5, 4, 100);
  Portal(s, "Front Door", kDoorFlags, 9, kHouseSouth, 2, 150);
  Portal(s, "Window", kWindowFlags, 10, kHouseNorth, 6, 60);
  // Where visitors walk onto the lot, as on every lot of the game.
  Portal(s, "Portal - Pedestrian", kDoorFlags, 9, kLotSize - 2, 6, 0);
}

// A product's button pressed: the shop put a new one in the move tool's hand.
void InHand(Scene& s, const Product& product, uint32_t button) {
  s.house.SetSlots(s.shop.last_handed_over(), {FakeSlot{}});
  s.buy.SetCurrentButton(s.catalog, button);
  Note(std::string("in hand ") + product.name);
}

// After the shop's own answer to a move tool's call: a thing put down stands in the
// way of the next.
void AfterShop(Scene& s, const FakeToolCall& call, int drops_before) {
  if (s.shop.drops() == drops_before) return;
  const int32_t x = call.x >> 4, y = call.y >> 4;
  for (int32_t facing = 0; facing < 8; ++facing) s.buy.SetFit(x, y, facing, {false, kSomethingInTheWay});
  s.w.SetText(s.funds_button, Money(s.buy.Funds()));
  Note("placed at " + std::to_string(x) + "," + std::to_string(y) + ", funds " + std::to_string(s.buy.Funds()));
}

void LayOutBuyMode(Scene& s) {
  s.buy.SetSimulator(0, kFamilyFunds);
  s.shop.charges = true;
  const auto shop = s.buy.after_call;
  s.buy.after_call = [&s, shop](const FakeToolCall& call) {
    const int drops = s.shop.drops();
    shop(call);
    AfterShop(s, call, drops);
  };
  s.buy.SetPlacementErrors({{kSomethingInTheWay, "Something is in the way"}}, true);
  s.buy_panel = s.w.NewWindow("cWinCPanel", s.live);
  s.w.SetShown(s.buy_panel, false);
  s.catalog = s.buy.NewCatalog(s.buy_panel);
  s.w.SetRect(s.catalog, {200, 600, 900, 760});
  int32_t left = 220;
  for (const Product& p : kProducts) {
    const FakeShopProduct product =
        s.shop.AddProduct(s.catalog, p.name, p.price,
                          {{kAttrKind, kKindThing},
                           {kAttrFunctionFlags, p.function_flags},
                           {kAttrCatalogSet, kNameSet},
                           {kAttrRoomFlags, p.room_flags}});
    s.objects.SetStrings(product.definition, kNameSet, kCtssTag, {p.name});
    s.w.SetRect(product.button, {left, 620, left + 64, 684});
    left += 80;
    // After the shop's own answer to the press.
    FakeReaction press;
    press.kind = FakeReaction::Kind::kRun;
    press.run = [&s, &p, button = product.button] { InHand(s, p, button); };
    s.w.React(product.button, press);
  }
}

// The view control (its buttons with their tooltips' words, the first speed
// running) and the people panel with a portrait button per Sim, Ann's selected.
void LayOutControls(Scene& s) {
  const FakeWindows::ViewControl view = s.w.NewViewControl(s.live, "Monday 8:00");
  const char* modes[] = {"Live", "Buy", "Build", "Options", "Camera"};
  for (size_t i = 0; i < 5; ++i) s.w.SetText(view.modes[i], modes[i]);
  s.funds_button = view.status;
  s.w.SetText(view.status, Money(kFamilyFunds));
  s.w.SetText(view.floor_up, "Up a floor");
  s.w.SetText(view.floor_down, "Down a floor");
  s.w.SetText(view.pause, "Pause");
  const char* speeds[] = {"Normal speed", "Fast", "Fastest"};
  for (size_t i = 0; i < 3; ++i) s.w.SetText(view.speeds[i], speeds[i]);
  s.w.SetSelected(view.speeds[0], true);
  s.w.SetShown(view.extra, false);

  s.people_panel = s.w.NewWindow("cWinCPanel", s.live);
  const uint32_t people = s.w.NewWindow("cWinPeople", s.people_panel);
  const uint32_t portraits = s.game.Alloc(8);
  const std::pair<const char*, bool> sims[] = {{"Ann", true}, {"Bob", false}};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t portrait = s.w.NewWindow("cTSWinBtn", people);
    s.w.SetText(portrait, sims[i].first);
    s.w.SetSelected(portrait, sims[i].second);
    s.game.WriteU32(portraits + 4 * i, portrait);
  }
  s.w.SetU32(people, 328, portraits);
  s.w.SetU32(people, 332, portraits + 8);
}

// F2 and F1: the control panel shows the catalogue or the people, and the tool in
// hand is the move tool or the picker.
void AnswerKey(uint32_t key) {
  Scene& s = *g_scene;
  if (key != kLiveModeKey && key != kBuyModeKey) return;
  const bool buying = key == kBuyModeKey;
  s.w.SetShown(s.buy_panel, buying);
  s.w.SetShown(s.people_panel, !buying);
  s.objects.SetCurrentTool(buying ? s.buy.tool() : s.picker);
  Note(buying ? "buy mode" : "live mode");
}

}  // namespace

SceneKeyAnswer LayOutLiveScene(FakeGame& game, StandinNote note) {
  auto* s = new Scene(game);
  g_scene = s;
  s->note = note;
  LayOutLot(*s);
  LayOutPeople(*s);
  LayOutThings(*s);

  s->live = s->w.NewWindow("cDDDSimsView", s->w.root());
  s->w.SetRect(s->live, {0, 0, 1024, 768});
  LayOutControls(*s);
  LayOutBuyMode(*s);
  // Live mode: the picker is the tool in hand.
  s->picker = s->objects.NewTool(s->objects.picker_class);
  s->objects.SetCurrentTool(s->picker);
  InstallCamera(*s);
  s->game.OnGameCall(kOpenMenu, &OpenMenu);
  s->pies.OnChoose(&Choose);
  s->w.SetActive(s->live);
  return &AnswerKey;
}
