// The live scene of the stand-in's fake game: the live view of a small lot with a
// household of two, Ann (selected) and Bob, a kitchen and a living room joined by a
// door, about a dozen things, the live controls (clock, funds, pause, speeds, floor
// and mode buttons) and the people panel's portraits, the picker tool whose menus
// open as the game's do (modal: the menu's own message loop runs until it closes),
// buy mode (F2; F1 back to live mode) with a catalogue of a few products whose
// buttons put a purchase in the move tool's hand, a fit table, and a drop that
// pays for it, build mode (F3) with the wall tool, the game's speed keys (1 to 3)
// and its clock, and a visitor, Cy, who comes onto the lot a few seconds after the
// mod first reads the household (in the week: a few seconds after the game's clock
// reaches the next hour, with a housewarming gift for the family). What the game
// does in answer to the mod is noted:
//   menu <thing>          a pie menu opened for the thing
//   chose <entry>         an entry was chosen and queued for the selected Sim
//   menu closed           the menu closed without a choice
//   buy mode, live mode   the mode the key chose
//   in hand <product>     a product was bought: the move tool holds it
//   placed at <x>,<y>, funds <n>   the bought thing was put down and paid for
//   visitor <name>        the visitor came onto the lot
//   gift <n>, funds <n>   (the week) the visitor's housewarming gift was paid in
//   build mode            F3: the build panel with the wall tool
//   wall tool             the wall tool's product was pressed: its tool is in hand
//   walls <x>,<y>         a wall stroke ended at that corner and built
//   room closed           four walls closed a room in the yard
//   speed <n>             the game's key 1, 2 or 3 chose a speed
//   clock <text>          the game's clock reached the next hour
// Reached from the neighbourhood (the week), also:
//   chose <house>         a house of the neighbourhood was pressed: Create-a-Sim opens
//   head <n>, body <n>    an arrow of Create-a-Sim chose the list's entry n
//   moved in <name>       Done: the new Sim (its first name as typed) is on the lot
// The week's lot is the new family's own: a yard with the lot's mailbox, trash can
// and entrance, no room and no wall until the player builds them.
#include <windows.h>

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fakegame/fake_build_mode.h"
#include "fakegame/fake_build_tools.h"
#include "fakegame/fake_buy_mode.h"
#include "fakegame/fake_create_a_sim.h"
#include "fakegame/fake_events.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_shop.h"
#include "fakegame/fake_sims.h"
#include "fakegame/fake_text_fields.h"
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
constexpr uint32_t kBuildModeKey = 0x72; // F3
constexpr int32_t kFamilyFunds = 20000;
constexpr int32_t kSomethingInTheWay = 12;
// The visitor comes this long after the mod first reads the household: the mod
// takes the people it finds in its first seconds on a lot as already there.
constexpr UINT kVisitorAfterMs = 9500;
// The game's keys for its three speeds ("1" to "3"), and how long a faster game
// takes to the next hour.
constexpr uint32_t kFirstSpeedKey = 0x31;
constexpr UINT kNextHourAfterMs = 2500;
constexpr UINT kVisitorAfterHourMs = 6000;
constexpr int32_t kHousewarmingGift = 100;
// The small room the week builds in the yard: its corners, north-west and
// south-east, and the room number the game gives it once closed.
constexpr int32_t kRoomWest = 3, kRoomNorth = 10, kRoomEast = 8, kRoomSouth = 13;
constexpr uint16_t kNewRoom = 4;
// Where the new Sim stands on moving in: in the yard, north of the room to come.
constexpr int32_t kNewSimX = 3, kNewSimY = 8;
constexpr int32_t kWallPrice = 10;
constexpr int32_t kDoorPrice = 100;
// The view control's clock and date text.
constexpr uint32_t kClockText = 460;
// A room record's area, in half tiles.
constexpr uint32_t kRoomArea = 56;
// The lot card: the popup global, cWinLotPopup::Fill and the first of the lot
// button's two records it is handed; cTSFont::CountLines, whose first bytes
// (push ebp; mov ebp, esp; push ecx; mov eax, [ebp+12]; push ebx) the hook engine
// moves to its trampoline but the last, and a 64-bit end after them that undoes
// the pushes and returns.
constexpr uint32_t kLotCardPopup = 0xA65324;
constexpr uint32_t kFillLotCard = 0x492820;
constexpr uint32_t kLotCardRecord = 480;
constexpr uint32_t kCountLines = 0x723A70;
constexpr uint32_t kCountLinesPrologue = 8;
const std::vector<uint8_t> kCountLinesReturn = {0x5B, 0x59, 0x5D, 0x31, 0xC0, 0xC3};  // pop rbx, rcx, rbp; eax 0; ret
constexpr uint8_t kJumpOpcode = 0xE9;
// The widget message that ends a press (after enter 24 and press 7).
constexpr uint32_t kReleaseMessage = 11;
// Create-a-Sim's lists: the game's mesh names of a few heads and bodies.
const std::vector<std::string> kHeads = {"c001fa_shannon01", "c005ma_hipster", "c002ma_gpa2"};
const std::vector<std::string> kBodies = {"b001fafit_shannon01", "b002mcchd_sporty"};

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

// What every lot of the game has at its edge, an empty one too.
const Thing kLotFixtures[] = {
    {"Mailbox", 7, 15, 6, 50, kDecorative, {}},
    {"Trash Can", 11, 15, 6, 30, kDecorative, {}},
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
        house(g),
        fields(w),
        cas(g, w),
        tools(objects) {}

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
  FakeTextFields fields;
  FakeCreateASim cas;
  FakeBuildTools tools;
  std::unique_ptr<FakeBuildCatalog> build_catalog;
  std::unique_ptr<FakeWallBuilder> walls;
  StandinNote note = nullptr;
  uint32_t picker = 0;
  uint32_t people_panel = 0;  // the control panel in live mode
  uint32_t first_portrait = 0;  // the week's new Sim's, named on moving in
  uint32_t buy_panel = 0;     // and in buy mode
  uint32_t build_panel = 0;   // and in build mode
  uint32_t catalog = 0;
  uint32_t funds_button = 0;  // the view control's, showing the funds
  FakeWindows::ViewControl view;
  uint32_t live = 0;
  uint32_t ann = 0;
  uint32_t bob = 0;
  std::map<int32_t, const Thing*> menus;  // object id -> its thing
  std::map<int32_t, uint32_t> objects_by_id;
  std::map<uint32_t, std::string> cards;  // lot button -> its card
  uint32_t menu_object = 0;  // the thing whose menu is open
  const Thing* menu_thing = nullptr;
  int32_t selected_id = 1;
  bool visitor_due = false;
  // The week starts on the neighbourhood: the household is on its lot only once
  // Create-a-Sim's Done moved it in.
  bool moved_in = true;
  // And the visitor comes an hour into the game's day, not soon after the start.
  bool visitor_on_hour = false;
  bool hour_due = false;
  bool room_closed = false;
  uint32_t yard_record = 0;  // the week's outside room, which a new room makes smaller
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
  if (!s.visitor_on_hour) return;
  // In the week he brings the new family a housewarming gift.
  s.buy.SetFunds(s.buy.Funds() + kHousewarmingGift);
  s.w.SetText(s.funds_button, Money(s.buy.Funds()));
  Note("gift " + std::to_string(kHousewarmingGift) + ", funds " + std::to_string(s.buy.Funds()));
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

// The yard: every tile outside, no wall.
void LayOutYard(Scene& s) {
  s.lot.FillRooms(1, kOutside);
  s.lot.InstallRooms();
  FakeRoom outside;
  outside.outside = true;
  outside.area = 2 * kLotSize * kLotSize;
  s.yard_record = s.lot.AddRoomRecord(kOutside, outside);
  s.lot.InstallWalls();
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

// Done in Create-a-Sim: the one new Sim, named as typed, stands in the yard and is
// the household, selected.
void MoveIn(Scene& s, std::string name) {
  if (name.empty()) name = "Ann";
  s.ann = Person(s, 1, name, kNewSimX, kNewSimY);
  s.game.WriteU32(s.ann + kPersonFlags, kSelectedFlag);
  s.sims.SetHousehold({1});
  s.w.SetText(s.first_portrait, name);
  s.moved_in = true;
  s.w.SetActive(s.live);
  Note("moved in " + name);
}

void LayOutPeople(Scene& s) {
  s.ann = Person(s, 1, "Ann", 4, 4);
  s.bob = Person(s, 2, "Bob", 10, 5);
  s.game.WriteU32(s.ann + kPersonFlags, kSelectedFlag);
  s.sims.SetHousehold({1, 2});
  s.sims.DuringHouseholdCall([] {
    if (g_scene->visitor_due || g_scene->visitor_on_hour) return;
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

// Where visitors walk onto the lot, as on every lot of the game.
void LotEntrance(Scene& s) { Portal(s, "Portal - Pedestrian", kDoorFlags, 9, kLotSize - 2, 6, 0); }

void PlaceThings(Scene& s, const Thing* begin, const Thing* end) {
  for (const Thing* it = begin; it != end; ++it) {
    const Thing& t = *it;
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
}

void LayOutThings(Scene& s) {
  PlaceThings(s, std::begin(kThings), std::end(kThings));
  Portal(s, "Door", kDoorFlags, kKitchenEast + 1, 5, 4, 100);
  Portal(s, "Front Door", kDoorFlags, 9, kHouseSouth, 2, 150);
  Portal(s, "Window", kWindowFlags, 10, kHouseNorth, 6, 60);
  LotEntrance(s);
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

// The room a new wall closes: the game finds the rooms again after every wall, and
// the tiles inside the four walls become a room of their own.
void AfterWall(Scene& s) {
  const auto walled = [&s](int32_t x, int32_t y, uint32_t side) { return (s.lot.WallsOf(x, y, 1).mask & side) != 0; };
  for (int32_t x = kRoomWest; x < kRoomEast; ++x)
    if (!walled(x, kRoomNorth, kWallYMinus) || !walled(x, kRoomSouth - 1, kWallYPlus)) return;
  for (int32_t y = kRoomNorth; y < kRoomSouth; ++y)
    if (!walled(kRoomWest, y, kWallXMinus) || !walled(kRoomEast - 1, y, kWallXPlus)) return;
  if (s.room_closed) return;
  s.room_closed = true;
  for (int32_t y = kRoomNorth; y < kRoomSouth; ++y)
    for (int32_t x = kRoomWest; x < kRoomEast; ++x) s.lot.SetRoom(1, x, y, kNewRoom);
  FakeRoom room;
  room.area = 2 * (kRoomEast - kRoomWest) * (kRoomSouth - kRoomNorth);
  s.lot.AddRoomRecord(kNewRoom, room);
  if (s.yard_record != 0) s.game.WriteU32(s.yard_record + kRoomArea, s.game.ReadU32(s.yard_record + kRoomArea) - room.area);
  Note("room closed");
}

// Build mode's panel: the wall tool's product, whose strokes build walls into the
// lot's walls table, and a door's.
void LayOutBuildMode(Scene& s) {
  s.build_panel = s.w.NewWindow("cWinCPanel", s.live);
  s.w.SetShown(s.build_panel, false);
  const uint32_t arch = s.w.NewWindow("cWinArch", s.build_panel);
  s.w.SetRect(arch, {200, 600, 900, 760});
  s.build_catalog = std::make_unique<FakeBuildCatalog>(s.game, s.w, arch);
  s.build_catalog->Add("Wall", kWallPrice, [&s] {
    s.tools.NewTool(s.tools.wall);
    Note("wall tool");
  });
  // Doors are the game's products of build mode too; one bought is in the move
  // tool's hand.
  const FakeShopProduct door = s.shop.AddProduct(arch, "Door", kDoorPrice,
                                                 {{kAttrKind, kKindPortal},
                                                  {kAttrCatalogSet, kNameSet}});
  s.objects.SetStrings(door.definition, kNameSet, kCtssTag, {"Door"});
  s.w.SetRect(door.button, {260, 620, 300, 660});
  FakeReaction press;
  press.kind = FakeReaction::Kind::kRun;
  press.run = [&s, button = door.button] {
    s.house.SetSlots(s.shop.last_handed_over(), {FakeSlot{}});
    s.objects.SetCurrentTool(s.buy.tool());
    Note("in hand Door");
  };
  s.w.React(door.button, press);
  s.walls = std::make_unique<FakeWallBuilder>(s.tools, s.lot);
  s.walls->pattern = kWallPattern;
  const auto builder = s.tools.after_call;
  s.tools.after_call = [&s, builder](const FakeToolCall& call) {
    const int before = s.walls->builds;
    if (builder) builder(call);
    if (s.walls->builds == before) return;
    Note("walls " + std::to_string(call.x >> 4) + "," + std::to_string(call.y >> 4));
    AfterWall(s);
  };
}

// The view control (its buttons with their tooltips' words, the first speed
// running) and the people panel with a portrait button per Sim, Ann's selected.
void LayOutControls(Scene& s, bool new_family) {
  const FakeWindows::ViewControl view = s.w.NewViewControl(s.live, "Monday 8:00");
  s.view = view;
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
  // The new family's one portrait gets its name on moving in.
  const uint32_t count = new_family ? 1 : 2;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t portrait = s.w.NewWindow("cTSWinBtn", people);
    s.w.SetText(portrait, new_family ? "" : sims[i].first);
    s.w.SetSelected(portrait, sims[i].second);
    s.game.WriteU32(portraits + 4 * i, portrait);
    if (i == 0) s.first_portrait = portrait;
  }
  s.w.SetU32(people, 328, portraits);
  s.w.SetU32(people, 332, portraits + 4 * count);
}

void CALLBACK AnHourPasses(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  g_scene->w.SetString(g_scene->view.window, kClockText, "Monday 9:00");
  Note("clock Monday 9:00");
  if (g_scene->visitor_on_hour && !g_scene->visitor_due) {
    g_scene->visitor_due = true;
    SetTimer(nullptr, 0, kVisitorAfterHourMs, &VisitorArrives);
  }
}

// The game's speed keys 1 to 3 choose the speed button; the first time the game
// runs faster, its clock reaches the next hour a moment later.
void ChooseSpeed(Scene& s, uint32_t key) {
  const uint32_t chosen = key - kFirstSpeedKey;
  for (uint32_t i = 0; i < 3; ++i) s.w.SetSelected(s.view.speeds[i], i == chosen);
  Note("speed " + std::to_string(chosen + 1));
  if (chosen > 0 && !s.hour_due) {
    s.hour_due = true;
    SetTimer(nullptr, 0, kNextHourAfterMs, &AnHourPasses);
  }
}

// F1, F2 and F3: the control panel shows the people, the catalogue or the build
// tools, and the tool in hand is the picker or the move tool.
void AnswerKey(uint32_t key) {
  Scene& s = *g_scene;
  s.fields.GameKey(key, false);
  if (s.moved_in && key >= kFirstSpeedKey && key < kFirstSpeedKey + 3) ChooseSpeed(s, key);
  if (key != kLiveModeKey && key != kBuyModeKey && key != kBuildModeKey) return;
  const bool buying = key == kBuyModeKey, building = key == kBuildModeKey;
  s.w.SetShown(s.buy_panel, buying);
  s.w.SetShown(s.build_panel, building);
  s.w.SetShown(s.people_panel, !buying && !building);
  s.objects.SetCurrentTool(buying ? s.buy.tool() : s.picker);
  Note(buying ? "buy mode" : building ? "build mode" : "live mode");
}

// A press as the game takes it: on the button's release.
void OnRelease(Scene& s, uint32_t button, std::function<void()> what) {
  FakeReaction release;
  release.message = kReleaseMessage;
  release.kind = FakeReaction::Kind::kRun;
  release.run = std::move(what);
  s.w.React(button, release);
}

// The lot card: the game's popup, which its Fill lays out for a lot button. The
// game measures the card's text with its font while laying it out, and the mod's
// hook of that function catches the text: the call goes through the hooked entry,
// whose own code here ends as soon as its first instructions have run.
void InstallLotCards(Scene& s) {
  s.game.SetGlobal(kLotCardPopup, s.w.NewWindow("cWinLotPopup"));
  s.game.WriteBytes(FakeGame::Rebase(kCountLines) + kCountLinesPrologue, kCountLinesReturn);
  s.game.OnGameCall(kFillLotCard, [](const GameCall& call) -> uint32_t {
    Scene& s = *g_scene;
    const auto card = s.cards.find(static_cast<uint32_t>(call.args[0]) - kLotCardRecord);
    const uint32_t entry = FakeGame::Rebase(kCountLines);
    if (card == s.cards.end() || s.game.ReadU8(entry) != kJumpOpcode) return 0;
    using CountLinesEntry = uint32_t (*)(uint32_t font, uint32_t text, int32_t length, uint32_t third);
    const auto count_lines = reinterpret_cast<CountLinesEntry>(static_cast<uintptr_t>(entry));
    count_lines(0, s.game.NewText(card->second), static_cast<int32_t>(card->second.size()), 0);
    return 0;
  });
}

// The neighbourhood: three houses, the second one empty and for sale. A press on
// a house takes the player to Create-a-Sim to make the family that moves in.
uint32_t LayOutNeighborhood(Scene& s, uint32_t create_a_sim) {
  const uint32_t hood = s.w.NewWindow("cWinNeighborhood", s.w.root());
  s.w.SetRect(hood, {0, 0, 1024, 768});
  const struct {
    int32_t lot;
    const char* name;
    const char* card;
    FakeRect rect;
  } houses[] = {{1, "Goode House", "Goode House\r\nThe Goode family lives here.", {100, 200, 200, 280}},
                {2, "Empty Lot", "Empty Lot\r\nFor sale: $5,000.", {400, 200, 500, 280}},
                {3, "Newbie House", "Newbie House\r\nThe Newbie family lives here.", {700, 200, 800, 280}}};
  InstallLotCards(s);
  for (const auto& h : houses) {
    const uint32_t button = s.w.NewLotButton(hood, h.lot, h.name);
    s.w.SetRect(button, h.rect);
    s.cards[button] = h.card;
    OnRelease(s, button, [&s, name = std::string(h.name), create_a_sim] {
      s.w.SetActive(create_a_sim);
      Note("chose " + name);
    });
  }
  return hood;
}

// Create-a-Sim: the design screen with a first-name field, the head and body
// choosers over lists of the game's mesh names, and Done, which moves the family in.
uint32_t LayOutCreateASim(Scene& s) {
  const FakeDesignScreen design = s.cas.NewDesignScreen(s.w.root(), 0, 0);
  s.w.SetRect(design.screen, {0, 0, 1024, 768});
  // The screen's further buttons (outfits, family) are not part of this visit.
  for (size_t i = 0; i + 1 < design.buttons.size(); ++i) s.w.SetShown(design.buttons[i], false);
  const uint32_t done = design.buttons.back();
  s.w.SetText(done, "Done");
  s.w.SetRect(done, {900, 700, 980, 740});
  const uint32_t name = s.fields.NewField(design.screen, "");
  s.w.SetRect(name, {40, 40, 300, 60});
  s.cas.SetCasLists(s.cas.NewOutfitVector(kHeads), s.cas.NewOutfitVector(kBodies));
  const struct {
    uint32_t arrow;
    uint32_t index;  // the screen's field the arrow steps
    int32_t step;
    int32_t count;
    FakeRect rect;
  } arrows[] = {{design.head_arrows[0], 440, -1, static_cast<int32_t>(kHeads.size()), {40, 100, 60, 120}},
                {design.head_arrows[1], 440, 1, static_cast<int32_t>(kHeads.size()), {200, 100, 220, 120}},
                {design.body_arrows[0], 444, -1, static_cast<int32_t>(kBodies.size()), {40, 300, 60, 320}},
                {design.body_arrows[1], 444, 1, static_cast<int32_t>(kBodies.size()), {200, 300, 220, 320}}};
  for (const auto& a : arrows) {
    s.w.SetRect(a.arrow, a.rect);
    OnRelease(s, a.arrow, [&s, screen = design.screen, a] {
      const int32_t now = static_cast<int32_t>(s.w.U32(screen, a.index));
      s.w.SetU32(screen, a.index, static_cast<uint32_t>((now + a.step + a.count) % a.count));
      Note(a.index == 440 ? "head " + std::to_string((now + a.step + a.count) % a.count)
                          : "body " + std::to_string((now + a.step + a.count) % a.count));
    });
  }
  OnRelease(s, done, [&s, name] { MoveIn(s, s.fields.Text(name)); });
  return design.screen;
}

// What the game does with a character its window procedure receives: the text
// field that has the input takes it.
void AnswerChar(uint32_t character) {
  if (character < 0x100) g_scene->fields.GameChar(static_cast<uint8_t>(character));
}

}  // namespace

SceneAnswers LayOutLiveScene(FakeGame& game, StandinNote note, bool from_neighborhood) {
  auto* s = new Scene(game);
  g_scene = s;
  s->note = note;
  if (from_neighborhood) {
    LayOutYard(*s);
    PlaceThings(*s, std::begin(kLotFixtures), std::end(kLotFixtures));
    LotEntrance(*s);
  } else {
    LayOutLot(*s);
    LayOutPeople(*s);
    LayOutThings(*s);
  }

  s->live = s->w.NewWindow("cDDDSimsView", s->w.root());
  s->w.SetRect(s->live, {0, 0, 1024, 768});
  LayOutControls(*s, from_neighborhood);
  LayOutBuyMode(*s);
  LayOutBuildMode(*s);
  // Live mode: the picker is the tool in hand.
  s->picker = s->objects.NewTool(s->objects.picker_class);
  s->objects.SetCurrentTool(s->picker);
  InstallCamera(*s);
  s->game.OnGameCall(kOpenMenu, &OpenMenu);
  s->pies.OnChoose(&Choose);
  s->w.InstallSetInput(FakeWindows::InputAnswer::kActivate);
  if (from_neighborhood) {
    s->moved_in = false;
    s->visitor_on_hour = true;
    s->w.SetActive(LayOutNeighborhood(*s, LayOutCreateASim(*s)));
  } else {
    s->w.SetActive(s->live);
  }
  return {&AnswerKey, &AnswerChar};
}
