// The event capture over the fake game: balloons through the SetBalloonPrimitive
// detour, objects removed and Sims created through the DoPrimitive bodies, sound
// names, the three queues, the arrival records and the household list. Included by
// the native test program (fake address space, fake guard, under the sanitizers) and
// by the Windows one (real pages below 4 GiB, the real exception guard).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakegame/fake_events.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"
#include "log_capture.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/hooks.h"
#include "mod/game/objects/household.h"
#include "mod/narrator/event_capture.h"
#include "mod/screens/people/sim_data.h"

namespace capture_cases {

// Opcode words as the game's interpreter holds them (the top bit is a flag).
constexpr uint16_t kRemoveWord = 0x8012;
constexpr uint16_t kCreateWord = 0x002A;
// Tree id put into every remove and create frame; the logs show it as "tree 0x7b".
constexpr uint16_t kCheckTree = 0x7B;

// The game's SetBalloonPrimitive behind the detour: it shows the balloon by changing
// the first record's +20 value of the list it is given, unless told to leave it.
struct BalloonGame {
  uint32_t list = 0;
  bool changes = true;
};
// A function-local static, because FakeSetBalloon is installed as a plain function pointer and
// cannot capture. SetUp resets it before each test.
inline BalloonGame& Game() {
  static BalloonGame game;
  return game;
}
// The arguments are ignored. It adds one to the int at +20 of the first record, so the detour sees
// the object's balloon change. When changes is false or no list is set, memory is untouched and no
// balloon is queued.
inline int32_t FakeSetBalloon(uint32_t, uint32_t, uint32_t) {
  if (Game().changes && Game().list != 0) {
    int32_t value = 0;
    ReadFakeMemory(Game().list + 20, &value, sizeof value);
    ++value;
    WriteFakeMemory(Game().list + 20, &value, sizeof value);
  }
  return 0;
}

class Capture : public ::testing::Test {
 protected:
  // Signatures are written into the fake image and then checked against it, so the capture code
  // finds its functions. The fake primitive is installed after the hook overrides are reset. Bob
  // is neighbor 1 and the only household member, so Cy is the outsider.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    ClearEventCapture();
    ClearNeighborNameCache();
    MutableHooks() = HookOverrides{};
    MutableHooks().set_balloon_primitive_original = &FakeSetBalloon;
    Game() = BalloonGame{};
    bob_ = events_.Sim(1, "Bob");
    cy_ = events_.Sim(2, "Cy");
    sims_.SetHousehold({1});
    LogCapture::Clear();
  }
  void TearDown() override {
    // The overrides are reset so the fake primitive does not stay installed after the fixture is
    // gone.
    MutableHooks() = HookOverrides{};
    ClearEventCapture();
    ClearNeighborNameCache();
  }

  int16_t IdOf(uint32_t object) const { return events_.IdOf(object); }
  // The Take functions drain their queues; the queue test checks that a second take finds them
  // empty.
  static std::vector<BalloonEvent> Balloons() {
    std::vector<BalloonEvent> out;
    TakeBalloonEvents(out);
    return out;
  }
  static std::vector<ObjectGoneEvent> Gone() {
    std::vector<ObjectGoneEvent> out;
    TakeObjectGoneEvents(out);
    return out;
  }
  static std::vector<SoundEvent> Sounds() {
    std::vector<SoundEvent> out;
    TakeSoundEvents(out);
    return out;
  }
  // The game showing a balloon over Cy from Cy's own tree, through the detour.
  std::vector<BalloonEvent> ShowOverCy(const FakeBalloonOperand& operand, const FakeFrame& frame = {}) {
    // Cy gets a one-record balloon list if none exists. The fake primitive is pointed at that
    // list, and the detour runs with Cy as the object and the frame and operand written into fake
    // memory.
    if (events_.BalloonList(cy_) == 0) events_.SetBalloons(cy_, {{}});
    Game().list = events_.BalloonList(cy_);
    SetBalloonPrimitiveDetour(cy_, events_.NewFrame(frame), events_.NewOperand(operand));
    return Balloons();
  }
  // A tree of the runner removing what the operand names (0 itself, 1 the stack object).
  void Remove(uint32_t runner, int16_t what, uint32_t stack_object = 0) {
    FakeFrame frame;
    frame.tree = kCheckTree;
    // The frame's stack object holds the removed object's id, or 0 when the operand names the
    // runner itself.
    frame.stack_object = stack_object == 0 ? 0 : IdOf(stack_object);
    OnObjectRemoved(runner, events_.NewFrame(frame), events_.NewInstruction(kRemoveWord, what));
  }
  void Create(uint32_t runner, uint32_t created) {
    FakeFrame frame;
    frame.tree = kCheckTree;
    // The created object's id goes on the stack object, where OnSimCreated finds the new Sim.
    frame.stack_object = IdOf(created);
    OnSimCreated(runner, events_.NewFrame(frame));
  }

  // Declared first because objects_, sims_ and events_ are built on it, and members are
  // initialised in declaration order.
  FakeGame game_;
  CapturedHost host_;
  FakeObjects objects_{game_};
  FakeSims sims_{game_};
  FakeEvents events_{game_, objects_, sims_};
  uint32_t bob_ = 0;
  uint32_t cy_ = 0;
};

// ---- balloons ----

TEST_F(Capture, ABalloonIsQueuedOnlyWhenTheGameChangedWhatTheObjectShows) {
  FakeBalloonOperand operand;
  operand.group = 4;
  operand.icon = 9;
  Game().changes = false;
  // Without the primitive changing the four values, the detour queues nothing.
  EXPECT_TRUE(ShowOverCy(operand).empty()) << "the four values stayed";

  Game().changes = true;
  const std::vector<BalloonEvent> shown = ShowOverCy(operand);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].object_id, IdOf(cy_));
  EXPECT_EQ(shown[0].group, 4);
  EXPECT_EQ(shown[0].icon, 9);

  // No balloon before the call and one after: the capture had no state to compare.
  events_.SetBalloonBounds(cy_, 0, 0);
  SetBalloonPrimitiveDetour(cy_, events_.NewFrame({}), events_.NewOperand(operand));
  EXPECT_TRUE(Balloons().empty()) << "no balloon shown after the call either";
  const uint32_t before = events_.NewFrame({});
  const uint32_t operand_at = events_.NewOperand(operand);
  BalloonCapture capture;
  // Read directly, with no list before the call: the capture is valid but has no state to compare.
  ReadBalloonPrimitive(cy_, before, operand_at, &capture);
  ASSERT_EQ(capture.valid, 1);
  EXPECT_EQ(capture.state_valid, 0);
  events_.SetBalloons(cy_, {{}});
  // Such a capture is queued once the object shows a balloon.
  QueueBalloon(capture);
  EXPECT_EQ(Balloons().size(), 1u);

  // Bytes 4 and 5 zero: the call shows no balloon.
  operand.shown = 0;
  EXPECT_TRUE(ShowOverCy(operand).empty());
}

// Examples from the cases: group 0 icon 15 becomes topic 2/1, icon 13 becomes motive 3/13, and
// icon 19 is dropped. Flag 0x10 adds the object's icon addend first. Icon 5 with addend 3 is 8,
// giving 3/8; with addend 10 it is 15, giving 2/1; with -20 it is dropped. Outside group 0 the
// addend still applies: 200 + 100 keeps group 5 with icon 300.
TEST_F(Capture, GroupZeroTurnsIntoTopicsAndMotivesByItsIcon) {
  struct Case {
    uint8_t group, icon, flags;
    int16_t addend;
    bool queued;
    int32_t group_out, icon_out;
  } cases[] = {
      {0, 15, 0, 0, true, 2, 1},      {0, 19, 0, 0, false, 0, 0},    {0, 13, 0, 0, true, 3, 13},
      {0, 5, 0x10, -20, false, 0, 0}, {0, 0, 0, 0, true, 3, 0},      {0, 14, 0, 0, true, 2, 0},
      {0, 18, 0, 0, true, 2, 4},      {0, 5, 0x10, 3, true, 3, 8},   {0, 5, 0x10, 10, true, 2, 1},
      {4, 9, 0, 0, true, 4, 9},       {5, 200, 0x10, 100, true, 5, 300},
  };
  for (const Case& c : cases) {
    events_.SetIconAddend(cy_, c.addend);
    FakeBalloonOperand operand;
    operand.group = c.group;
    operand.icon = c.icon;
    operand.flags = c.flags;
    const std::vector<BalloonEvent> shown = ShowOverCy(operand);
    const std::string what = std::to_string(c.group) + "/" + std::to_string(c.icon) + "+" + std::to_string(c.addend);
    ASSERT_EQ(shown.size(), c.queued ? 1u : 0u) << what;
    if (!c.queued) continue;
    EXPECT_EQ(shown[0].group, c.group_out) << what;
    EXPECT_EQ(shown[0].icon, c.icon_out) << what;
  }
}

// Kind 6 comes out as kind 3 and kind 2 stays. Tree 398 marks the balloon important and tree 397
// does not. The crossed-out field's 2 comes out as crossed_out 1.
TEST_F(Capture, KindTreeAndThePersonsABalloonNames) {
  struct Case {
    const char* what;
    FakeBalloonOperand operand;
    FakeFrame frame;
    bool queued;
    int32_t kind;
    uint8_t important;
    int32_t person_index;
    int32_t second_index;
    uint8_t crossed_out;
  } cases[] = {
      {"kind 6", {false, 0, 1, 4, 1, 6, 0}, {}, true, 3, 0, 0, -1, 0},
      {"kind 2", {false, 0, 1, 4, 1, 2, 0}, {}, true, 2, 0, 0, -1, 0},
      {"tree 398", {false, 0, 1, 4, 1, 0, 0}, {398, 0, 0, 0, {}}, true, 0, 1, 0, -1, 0},
      {"tree 397", {false, 0, 1, 4, 1, 0, 0}, {397, 0, 0, 0, {}}, true, 0, 0, 0, -1, 0},
      {"crossed out", {false, 0, 1, 4, 1, 0, 2}, {}, true, 0, 0, 0, -1, 1},
      {"group 7 icon 0", {false, 0, 0, 7, 1, 0, 0}, {0, 12, 0, 0, {}}, true, 0, 0, 12, -1, 0},
      {"group 7 icon 1", {false, 0, 1, 7, 1, 0, 0}, {0, 12, 0, 0, {}}, true, 0, 0, 0, 12, 0},
      {"local 1 of 2 after 3 words", {false, 1, 2, 7, 1, 0, 0}, {0, 12, 2, 3, {1, 2, 3, 44, 55}}, true, 0, 0, 55, -1, 0},
      {"local 0 of 2 after 3 words", {false, 0, 2, 7, 1, 0, 0}, {0, 12, 2, 3, {1, 2, 3, 44, 55}}, true, 0, 0, 44, -1, 0},
      {"local 2 of 2", {false, 2, 2, 7, 1, 0, 0}, {0, 12, 2, 3, {1, 2, 3, 44, 55, 66}}, false, 0, 0, 0, 0, 0},
      {"local -1", {false, -1, 2, 7, 1, 0, 0}, {0, 12, 2, 3, {1, 2, 3, 44, 55}}, false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<BalloonEvent> shown = ShowOverCy(c.operand, c.frame);
    ASSERT_EQ(shown.size(), c.queued ? 1u : 0u) << c.what;
    if (!c.queued) continue;
    EXPECT_EQ(shown[0].kind, c.kind) << c.what;
    EXPECT_EQ(shown[0].important, c.important) << c.what;
    EXPECT_EQ(shown[0].person_index, c.person_index) << c.what;
    EXPECT_EQ(shown[0].second_index, c.second_index) << c.what;
    EXPECT_EQ(shown[0].crossed_out, c.crossed_out) << c.what;
    EXPECT_EQ(shown[0].tree_id, c.frame.tree) << c.what;
    EXPECT_EQ(shown[0].stack_object_id, c.frame.stack_object) << c.what;
  }
}

// Bob's own list is used, so the change the detour sees is in Bob's balloon, not Cy's.
TEST_F(Capture, ABalloonOverTheStackObjectIsThatObjectsOwn) {
  events_.SetBalloons(bob_, {{}});
  Game().list = events_.BalloonList(bob_);
  FakeBalloonOperand operand;
  operand.over_stack_object = true;
  operand.group = 4;
  operand.icon = 1;
  FakeFrame frame;
  frame.stack_object = IdOf(bob_);
  SetBalloonPrimitiveDetour(cy_, events_.NewFrame(frame), events_.NewOperand(operand));
  const std::vector<BalloonEvent> shown = Balloons();
  ASSERT_EQ(shown.size(), 1u);
  // The balloon is Bob's because the operand names the stack object, although Cy ran the tree.
  EXPECT_EQ(shown[0].object_id, IdOf(bob_));

  // An id past the object vector finds no object, so no balloon is queued.
  frame.stack_object = 900;  // beyond the object vector
  SetBalloonPrimitiveDetour(cy_, events_.NewFrame(frame), events_.NewOperand(operand));
  EXPECT_TRUE(Balloons().empty());
}

TEST_F(Capture, TheBalloonStateIsTheFirstRecordOfAWholeList) {
  // The state is read at +20, +24, +44 and +48 of the first record; a zero at +16 means that
  // record shows nothing.
  const uint32_t list = game_.Alloc(4000);
  game_.WriteU32(list + 16, 1);
  game_.WriteU32(list + 20, 7);
  game_.WriteU32(list + 24, 0x1234);
  game_.WriteU32(list + 44, 9);
  game_.WriteU32(list + 48, static_cast<uint32_t>(-3));
  struct Case {
    const char* what;
    uint32_t begin, end;
    // Lists of whole 60-byte records pass, up to 3840 bytes, which is 64 records. 61 bytes or 65
    // records fail, as do a zero begin and an end below begin.
    bool ok;
  } cases[] = {
      {"begin 0", 0, 60, false},
      {"59 bytes", list, list + 59, false},
      {"60 bytes", list, list + 60, true},
      {"61 bytes", list, list + 61, false},
      {"3840 bytes", list, list + 3840, true},
      {"3900 bytes", list, list + 3900, false},
      {"end below begin", list + 60, list, false},
  };
  for (const Case& c : cases) {
    events_.SetBalloonBounds(cy_, c.begin, c.end);
    BalloonState state{};
    ASSERT_EQ(ReadBalloonState(cy_, state), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(state, (BalloonState{7, 0x1234, 9, -3})) << c.what;
    }
  }
  BalloonState state{};
  EXPECT_FALSE(ReadBalloonState(0, state));
  game_.WriteU32(list + 16, 0);
  events_.SetBalloonBounds(cy_, list, list + 60);
  EXPECT_FALSE(ReadBalloonState(cy_, state)) << "the first record shows nothing";
}

// Ids 0 and -1, and 3 in a two-pointer vector, find nothing. Object 0 has no module to look in.
TEST_F(Capture, AnIdIsLookedUpInTheObjectsOwnModule) {
  const int16_t bob_id = IdOf(bob_);
  EXPECT_EQ(ObjectByIdFrom(cy_, bob_id), bob_);
  EXPECT_EQ(ObjectByIdFrom(cy_, 0), 0u);
  EXPECT_EQ(ObjectByIdFrom(cy_, -1), 0u);
  EXPECT_EQ(ObjectByIdFrom(cy_, 3), 0u) << "beyond the vector";
  EXPECT_EQ(ObjectByIdFrom(0, bob_id), 0u);

  const uint32_t begin = objects_.object_vector();
  struct Case {
    const char* what;
    uint32_t begin, end;
  } damaged[] = {{"end below begin", begin + 8, begin}, {"a stray remainder", begin, begin + 9},
                 {"above 20000 pointers", begin, begin + 4 * 20001}};
  for (const Case& c : damaged) {
    objects_.SetObjectVector(c.begin, c.end);
    EXPECT_EQ(ObjectByIdFrom(cy_, 1), 0u) << c.what;
  }
  objects_.SetObjectVector(begin, begin + 8);
  const uint32_t other = game_.Alloc(64);
  // The object's module decides which vector is used. No module, or one whose vector is empty,
  // finds nothing.
  events_.SetModuleOf(cy_, 0);
  EXPECT_EQ(ObjectByIdFrom(cy_, 1), 0u) << "no module";
  events_.SetModuleOf(cy_, other);
  EXPECT_EQ(ObjectByIdFrom(cy_, 1), 0u) << "a module with an empty vector";
}

// ---- the queues ----

TEST_F(Capture, FullQueuesDropTheOldestEventsButTheNewestSound) {
  events_.SetBalloons(cy_, {{}});
  Game().list = events_.BalloonList(cy_);
  const uint32_t chair = events_.Thing("Chair", "Chair", 1, 0);
  const uint32_t honk = events_.NewName("car_taxi_honk");
  // 65 of each event. The loop index becomes the balloon's icon, the removed chair's sale value
  // and the sound's object id.
  for (int i = 0; i < 65; ++i) {
    FakeBalloonOperand operand;
    operand.group = 4;
    operand.icon = static_cast<uint8_t>(i);
    SetBalloonPrimitiveDetour(cy_, events_.NewFrame({}), events_.NewOperand(operand));
    objects_.SetSaleValue(chair, i);
    Remove(cy_, 1, chair);
    OnSoundEvent(honk, i);
  }
  const std::vector<BalloonEvent> balloons = Balloons();
  // Balloons and removals keep the newest 64 and lose the first. Sounds keep the first 64 and lose
  // the 65th.
  ASSERT_EQ(balloons.size(), 64u);
  EXPECT_EQ(balloons.front().icon, 1) << "the first was dropped";
  EXPECT_EQ(balloons.back().icon, 64);
  const std::vector<ObjectGoneEvent> gone = Gone();
  ASSERT_EQ(gone.size(), 64u);
  EXPECT_EQ(gone.front().value, 1);
  EXPECT_EQ(gone.back().value, 64);
  const std::vector<SoundEvent> sounds = Sounds();
  ASSERT_EQ(sounds.size(), 64u);
  EXPECT_EQ(sounds.front().object_id, 0);
  EXPECT_EQ(sounds.back().object_id, 63) << "the 65th was lost";
  EXPECT_TRUE(Balloons().empty() && Gone().empty() && Sounds().empty()) << "taking empties them";
}

// ---- sounds ----

TEST_F(Capture, HonksAreQueuedByTheFirstPatternTheirNameMatches) {
  // Matching is case-sensitive, and a pattern may be followed by more text: "car_taxi_honks_away"
  // is a taxi honk. The first matching pattern decides, so "car_schoolbus_honk_2" is kind 1.
  struct Case {
    std::string name;
    int32_t kind;  // -1: not queued
  } cases[] = {
      {"car_schoolbus_honk_2", 1},
      {"car_schoolbus_honk", 1},
      {"car_squad_honk", 2},
      {"car_taxi_honk1", 0},
      {"car_honk", -1},
      {"Car_taxi_honk", -1},
      {"car_taxi_honks_away", 0},
      {"doorbell", -1},
      {"", -1},
      {std::string(300, 'a'), -1},
      {"car_" + std::string(246, 'x') + "_honk", 0},  // 255 bytes and the NUL
      {"car_" + std::string(247, 'x') + "_honk", -1},
  };
  for (const Case& c : cases) {
    OnSoundEvent(events_.NewName(c.name), -5);
    const std::vector<SoundEvent> sounds = Sounds();
    ASSERT_EQ(sounds.size(), c.kind < 0 ? 0u : 1u) << c.name;
    if (c.kind < 0) continue;
    EXPECT_EQ(sounds[0].kind, c.kind) << c.name;
    EXPECT_EQ(sounds[0].name, c.name);
    EXPECT_EQ(sounds[0].object_id, -5);
  }
  // A name that runs into a page that cannot be read, and no name.
  const uint32_t page = (game_.Alloc(0x3000) + 0xFFF) & ~0xFFFu;
  const std::string honk = "car_taxi_honk";
  game_.Write(page + 0x1000 - honk.size(), honk.data(), honk.size());
  game_.Protect(page + 0x1000, 0x1000, PageAccess::kNone);
  OnSoundEvent(page + 0x1000 - static_cast<uint32_t>(honk.size()), 1);
  OnSoundEvent(0, 1);
  // Neither the name cut off by the unreadable page nor address 0 is queued.
  EXPECT_TRUE(Sounds().empty());
  // Read access is given back so the fake memory is usable again after the test.
  game_.Protect(page + 0x1000, 0x1000, PageAccess::kReadWrite);
}

// Outside development nothing is logged. In development each name is logged once, so the second
// call, with object 4, leaves no line.
TEST_F(Capture, EachSoundNameIsLoggedOnceInDevelopmentOnly) {
  const uint32_t bell = events_.NewName("doorbell");
  OnSoundEvent(bell, 3);
  EXPECT_FALSE(LogCapture::Contains("sound event"));
  host_.SetDevelopment(true);
  OnSoundEvent(bell, 3);
  OnSoundEvent(bell, 4);
  int logged = 0;
  for (const std::string& line : LogCapture::Snapshot()) logged += line == "sound event 'doorbell' (object 3)";
  EXPECT_EQ(logged, 1);
  EXPECT_FALSE(LogCapture::Contains("(object 4)"));
  host_.SetDevelopment(false);
}

// ---- objects removed ----

TEST_F(Capture, OnlyAPlacedNamedThingWithAFunctionTakenByOutsidersIsQueued) {
  // The third argument of Thing is the value at attribute 40 and the fourth the sale value. Stored
  // is marked unplaced with 0xFFFF at +252.
  const uint32_t chair = events_.Thing("Chair", "Chair", 1, 300);
  const uint32_t plant = events_.Thing("Plant", "Plant", 0, 50);
  const uint32_t stored = events_.Thing("Lamp", "Lamp", 1, 70);
  game_.WriteU32(stored + 252, 0xFFFF);
  const uint32_t nameless = events_.Thing("Rug", "", 1, 40);
  struct Case {
    const char* what;
    uint32_t runner;
    int16_t operand;
    uint32_t removed;
    bool queued;
    const char* taker;
  } cases[] = {
      {"attribute 40 = 0", cy_, 1, plant, false, ""},
      {"unplaced", cy_, 1, stored, false, ""},
      {"nameless", cy_, 1, nameless, false, ""},
      {"Bob removes", bob_, 1, chair, false, ""},
      {"an unknown operand", cy_, 2, chair, false, ""},
      {"a chair removes itself", chair, 0, 0, true, ""},
      {"Cy removes", cy_, 1, chair, true, "Cy"},
  };
  for (const Case& c : cases) {
    LogCapture::Clear();
    Remove(c.runner, c.operand, c.removed);
    const std::vector<ObjectGoneEvent> gone = Gone();
    ASSERT_EQ(gone.size(), c.queued ? 1u : 0u) << c.what;
    if (!c.queued) {
      EXPECT_TRUE(LogCapture::Snapshot().empty()) << c.what;
      continue;
    }
    EXPECT_EQ(gone[0].taker, c.taker) << c.what;
    EXPECT_EQ(gone[0].name, "Chair") << c.what;
    EXPECT_EQ(gone[0].value, 300) << c.what;
  }
  const std::string chair_id = std::to_string(IdOf(chair));
  EXPECT_TRUE(LogCapture::Has("object taken: Chair (id " + chair_id + ", $300) by Cy (id " +
                              std::to_string(IdOf(cy_)) + ", tree 0x7b)"));
}

// Removing a Sim queues nothing. Only Cy, from outside the family, is logged; Bob's removal leaves
// no line.
TEST_F(Capture, ARemovedSimIsOnlyLoggedAndOnlyFromOutsideTheFamily) {
  const uint32_t chair = events_.Thing("Chair", "Chair", 1, 300);
  Remove(chair, 1, cy_);
  Remove(chair, 1, bob_);
  EXPECT_TRUE(Gone().empty());
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{"Sim removed: Cy (id " + std::to_string(IdOf(cy_)) +
                                                            ") by Chair (tree 0x7b)"});
}

// ---- arrivals ----

TEST_F(Capture, UrnsAndTheReaperLeaveArrivalRecordsForTheirModule) {
  // Creations by the urn record ghosts, and Reaper creations record whose Sim the Reaper came for,
  // here Bob's name. An ordinary Sim is only logged, and an object creating an object is not even
  // logged.
  const uint32_t urn = events_.Thing("Urn Tombstone", "Urn", 0x40, 0);
  const uint32_t ghost = events_.Sim(5, "Gus");
  const uint32_t reaper = events_.Sim(6, "Grim", "NPC Grim Reaper");
  const uint32_t rose = events_.Sim(7, "Rose");
  Create(urn, ghost);
  Create(bob_, reaper);
  Create(bob_, rose);  // an ordinary Sim: logged only
  Create(urn, urn);    // no person
  const ArrivalRecords& records = CurrentArrivalRecords();
  EXPECT_EQ(records.module, objects_.module());
  EXPECT_EQ(records.ghost_ids, std::set<int32_t>{IdOf(ghost)});
  EXPECT_EQ(records.reaper_for, (std::map<int32_t, std::string>{{IdOf(reaper), "Bob"}}));
  EXPECT_TRUE(IsUrnGhost(ghost));
  EXPECT_FALSE(IsUrnGhost(rose));
  EXPECT_EQ(ReaperTarget(reaper), "Bob");
  EXPECT_EQ(ReaperTarget(ghost), "");
  EXPECT_TRUE(LogCapture::Has("Sim created: Gus [Sim] (id " + std::to_string(IdOf(ghost)) + ", placement " +
                              [&] {
                                char word[16];
                                // The log shows the new Sim's word at +252 as eight hex digits.
                                std::snprintf(word, sizeof word, "%08x", game_.ReadU32(ghost + 252));
                                return std::string(word);
                              }() +
                              ") by Urn (tree 0x7b)"));
  EXPECT_TRUE(LogCapture::Contains("Sim created: Rose [Sim]"));
  EXPECT_FALSE(LogCapture::Contains("Sim created: Urn"));

  // The ghost laid to rest leaves the records.
  Remove(urn, 1, ghost);
  EXPECT_TRUE(CurrentArrivalRecords().ghost_ids.empty());

  // Another module: both containers emptied before the new entry.
  Create(urn, ghost);
  const uint32_t other = game_.Alloc(192);
  // A second module, with the current module's words at +24 and +28 copied into it.
  for (uint32_t offset : {24u, 28u}) game_.WriteU32(other + offset, game_.ReadU32(objects_.module() + offset));
  events_.SetModuleOf(bob_, other);
  // A creation from the other module empties both containers before the new entry. The Reaper
  // created earlier belongs to the old module, so it no longer has a target.
  Create(bob_, reaper);
  EXPECT_EQ(CurrentArrivalRecords().module, other);
  EXPECT_TRUE(CurrentArrivalRecords().ghost_ids.empty());
  EXPECT_EQ(CurrentArrivalRecords().reaper_for.size(), 1u);
  EXPECT_EQ(ReaperTarget(reaper), "") << "the Reaper's own module is no longer the records'";
}

// ---- the household ----

TEST_F(Capture, TheHouseholdIsAskedMemberByMemberUpTo16) {
  struct Case {
    const char* what;
    std::vector<int32_t> household;
    int32_t fault_at;
    bool row_broken;
    std::vector<int32_t> ids;
    size_t calls;
  } cases[] = {
      {"row unmatched", {5, 7}, -1, true, {}, 0},
      {"fault at 0", {5, 7}, 0, false, {}, 1},
      {"fault at 1", {5, 7}, 1, false, {5}, 2},
      {"ids 5, 7, -1", {5, 7, -1, 9}, -1, false, {5, 7}, 3},
      {"20 members", std::vector<int32_t>(20, 3), -1, false, std::vector<int32_t>(16, 3), 16},
  };
  for (const Case& c : cases) {
    sims_.SetHousehold(c.household);
    sims_.FaultHouseholdAt(c.fault_at);
    // BreakRow is called again after the case, which restores the row for the next one.
    if (c.row_broken) sims_.BreakRow(fake_sim_functions::kFamilyMemberId);
    // The signatures are checked again each time so that a changed row takes effect.
    CheckSignatures(kFakeImageBase);
    sims_.ClearHouseholdCalls();
    const HouseholdIds household = FamilyMemberIds();
    EXPECT_EQ(std::vector<int32_t>(household.ids, household.ids + household.count), c.ids) << c.what;
    EXPECT_EQ(sims_.household_calls().size(), c.calls) << c.what;
    if (c.row_broken) sims_.BreakRow(fake_sim_functions::kFamilyMemberId);
  }
  sims_.FaultHouseholdAt(-1);
  CheckSignatures(kFakeImageBase);
  sims_.SetHousehold({5, 7});
  EXPECT_TRUE(IsFamilyMember(7));
  EXPECT_FALSE(IsFamilyMember(6));
  // A negative id is never a family member, even when the household holds it.
  sims_.SetHousehold({-1});
  EXPECT_FALSE(IsFamilyMember(-1)) << "a negative id is nobody";
}

}  // namespace capture_cases
