// Tests of the detours and switches, calling the detours directly with fake game
// functions as their trampolines. Included by one native test program (fake
// address space, fake guard, under the sanitizers) and by one Windows test program
// (real pages below 4 GiB, the real exception guard of the 64-bit build).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_memory.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/core_state.h"
#include "mod/core/detour_neighbours.h"
#include "mod/core/hooks.h"
#include "mod/core/seh_guard.h"
#include "mod/core/text/text_utils.h"

namespace hooks_cases {

// What the fake game functions saw.
enum Hook { kCountLines, kScreenToWorld, kMouseLeft, kBalloon, kDoPrimitive, kBuildError, kPlayEvent, kPickPortal,
            kHookCount };

// Record of what the fake game functions saw, filled by Enter; tests read it after a detour
// returns and reset it by assigning a fresh GameSide.
struct GameSide {
  std::array<int, kHookCount> calls{};
  std::vector<uint32_t> args;   // the last call's
  bool in_hooked_call = false;  // InHookedCall() as the last game function saw it
  // Hooks().depth on entry to the last game function; it is 2 when one detour runs inside
  // another's game call.
  int32_t depth = 0;
  uint32_t point = 0;           // ScreenToWorld's packed point
  // Runs inside the game function after the call is recorded, so a test can fault there or call
  // another detour to nest.
  std::array<std::function<void()>, kHookCount> action;  // runs inside the game function
};

// One instance for the whole program, since the fakes are plain function pointers with nowhere to
// carry a test's state; SetUp and TearDown reset it.
inline GameSide& Game() {
  static GameSide side;
  return side;
}

// InHookedCall and the depth are sampled before the action runs, so they show the state the detour
// set up, not what the action changes.
inline void Enter(Hook hook, std::initializer_list<uint32_t> args) {
  GameSide& g = Game();
  ++g.calls[hook];
  g.args.assign(args);
  g.in_hooked_call = InHookedCall();
  g.depth = Hooks().depth;
  if (g.action[hook]) g.action[hook]();
}

// Each fake returns its own fixed value (101 to 107, 77, 9), so a test can tell the game's answer
// apart from anything a detour makes up.
inline uint32_t FakeCountLines(uint32_t font, uint32_t text, int32_t length, uint32_t third) {
  Enter(kCountLines, {font, text, static_cast<uint32_t>(length), third});
  return 101;
}
// Reads the 4-byte packed point through its address and writes the tile 5, 6 as the game's answer;
// a zero tile address skips that write.
inline int32_t FakeScreenToWorld(GameArg tile, GameArg point, uint32_t third) {
  Enter(kScreenToWorld, {third});
  std::memcpy(&Game().point, reinterpret_cast<const void*>(point), 4);
  if (tile != 0) {
    const int32_t answer[2] = {5, 6};
    std::memcpy(reinterpret_cast<void*>(tile), answer, sizeof answer);
  }
  return 77;
}
inline uint32_t FakeMouseLeft(uint32_t tool) {
  Enter(kMouseLeft, {tool});
  return 103;
}
inline int32_t FakeBalloon(uint32_t object, uint32_t frame, uint32_t operand) {
  Enter(kBalloon, {object, frame, operand});
  return 104;
}
inline int32_t FakeDoPrimitive(uint32_t object, uint32_t frame, uint32_t instruction) {
  Enter(kDoPrimitive, {object, frame, instruction});
  return 105;
}
inline int32_t FakeBuildError(int32_t code, int32_t value) {
  Enter(kBuildError, {static_cast<uint32_t>(code), static_cast<uint32_t>(value)});
  return 106;
}
inline int32_t FakePlayEvent(uint32_t manager, uint32_t name, uint32_t object_id) {
  Enter(kPlayEvent, {manager, name, object_id});
  return 107;
}
inline int32_t FakePickPortal(uint32_t object) {
  Enter(kPickPortal, {object});
  return 9;
}

// Lets test-owned memory be passed to a detour as if it were a game address.
template <class Pointer>
GameArg Addr(Pointer p) {
  return reinterpret_cast<GameArg>(p);
}

inline std::vector<std::string> Lines() { return LogCapture::Snapshot(); }

class HooksTest : public ::testing::Test {
 protected:
  // Clears the recorded calls, every hook override, the detour fault flag and the detour
  // callbacks; loop tests call it again so each pass starts clean.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    Game() = GameSide{};
    MutableHooks() = HookOverrides{};
    ResetDetourFault();
    ResetDetourCalls();
  }
  // The same resets after the test, so the shared globals never carry into the next test.
  void TearDown() override {
    MutableHooks() = HookOverrides{};
    Game() = GameSide{};
    ResetDetourFault();
    ResetDetourCalls();
  }
  // Every game hook live, its trampoline a fake.
  static void FakeAllGameHooks() {
    HookOverrides& h = MutableHooks();
    h.count_lines_original = &FakeCountLines;
    h.screen_to_world_original = &FakeScreenToWorld;
    h.mouse_left_original = &FakeMouseLeft;
    h.set_balloon_primitive_original = &FakeBalloon;
    h.do_primitive_original = &FakeDoPrimitive;
    h.show_build_error_original = &FakeBuildError;
    h.play_event_original = &FakePlayEvent;
    h.pick_portal_original = &FakePickPortal;
    // Only these three get a hooked flag here; a test that needs one of them off clears it after
    // this call.
    h.count_lines_hooked = h.screen_to_world_hooked = h.mouse_left_hooked = true;
  }
  // A whole page of the heap that faults when read.
  uint32_t UnreadablePage() {
    // Two pages are allocated and the start rounded up to 0x1000, so a whole page lies inside:
    // Alloc at 0x10010 gives 0x11000, and 0x11000 to 0x11FFF is within 0x10010 to 0x1200F.
    const uint32_t page = (game_.Alloc(0x2000) + 0xFFF) & ~0xFFFu;
    game_.Protect(page, 0x1000, PageAccess::kNone);
    return page;
  }
  // A primitive instruction whose first word is the opcode word.
  uint32_t Instruction(uint16_t word) {
    // Eight bytes are allocated but only the first word is written, the word PrimitiveOpcode
    // reads.
    const uint32_t at = game_.Alloc(8);
    game_.WriteU16(at, word);
    return at;
  }

  FakeGame game_;
  CapturedHost host_;
};

// The forced tile overwrites the tile result after the game has run, while the return value stays
// the game's 77.
TEST_F(HooksTest, ForcedTileReplacesTheGamesTileButNotItsAnswer) {
  FakeAllGameHooks();
  int32_t tile[2] = {-1, -1};
  uint32_t point = 0x00100020;
  ForceHoveredTile(3, 7);
  EXPECT_EQ(ScreenToWorldDetour(Addr(tile), Addr(&point), 9), 77);
  EXPECT_EQ(tile[0], 3);
  EXPECT_EQ(tile[1], 7);
  EXPECT_EQ(Game().args, std::vector<uint32_t>{9}) << "the third value passed on";
  EXPECT_EQ(Game().point, 0x00100020u);

  int32_t x = 0, y = 0;
  // The plain query gets the game's own 5, 6 even though a tile is forced.
  ASSERT_TRUE(ScreenToWorldPlain(0x10, 0x20, &x, &y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  EXPECT_TRUE(Hooks().tile_override_on) << "the override is back on after the plain query";
  EXPECT_EQ(ScreenToWorldDetour(Addr(tile), Addr(&point), 0), 77);
  EXPECT_EQ(tile[0], 3) << "and still applies";

  // Once cleared, the game's tile 5, 6 comes through.
  ClearHoveredTile();
  EXPECT_EQ(ScreenToWorldDetour(Addr(tile), Addr(&point), 0), 77);
  EXPECT_EQ(tile[0], 5);
  EXPECT_EQ(tile[1], 6);

  ForceHoveredTile(1000, -16);  // view coordinates are stored as given
  EXPECT_EQ(ScreenToWorldDetour(0, Addr(&point), 0), 77) << "no tile result to overwrite";
  EXPECT_EQ(ScreenToWorldDetour(Addr(tile), Addr(&point), 0), 77);
  EXPECT_EQ(tile[0], 1000);
  EXPECT_EQ(tile[1], -16);
}

// The point holds a's low 16 bits above b's: 0x12345 and 0x10001 give 0x2345 and 0x0001, so
// 0x23450001, and -1 fills a half with 0xFFFF.
TEST_F(HooksTest, ScreenToWorldPlainPacksThePointAndFailsSafely) {
  struct Case {
    int32_t a, b;
    uint32_t point;
  } cases[] = {{1, 2, 0x00010002}, {0x7FFF, -1, 0x7FFFFFFF}, {-1, 5, 0xFFFF0005}, {0x12345, 0x10001, 0x23450001}};
  FakeAllGameHooks();
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ScreenToWorldPlain(c.a, c.b, &x, &y));
    EXPECT_EQ(Game().point, c.point) << c.a << ", " << c.b;
    EXPECT_EQ(Game().args, std::vector<uint32_t>{0});
  }

  // On each failure x and y stay untouched and the override stays on; only the faulting case
  // enters the fake game, since answer 0 replaces it and "no hook" never calls it.
  struct Failure {
    const char* name;
    bool hooked;
    std::function<void()> game;
    int calls;
  } failures[] = {
      {"the game answers 0", true, [] { MutableHooks().screen_to_world_original = [](GameArg, GameArg, uint32_t) {
                                          return 0;
                                        }; },
       0},
      {"the game faults", true, [] { Game().action[kScreenToWorld] = [] { FakeGame::Fault(); }; }, 1},
      {"no hook", false, [] {}, 0},
  };
  for (const Failure& f : failures) {
    // SetUp then FakeAllGameHooks undoes the original that the previous pass replaced.
    SetUp();
    FakeAllGameHooks();
    MutableHooks().screen_to_world_hooked = f.hooked;
    f.game();
    ForceHoveredTile(3, 7);
    int32_t x = -9, y = -9;
    EXPECT_FALSE(ScreenToWorldPlain(4, 4, &x, &y)) << f.name;
    EXPECT_EQ(x, -9) << f.name;
    EXPECT_EQ(y, -9) << f.name;
    EXPECT_TRUE(Hooks().tile_override_on) << f.name;
    EXPECT_EQ(Game().calls[kScreenToWorld], f.calls) << f.name;
  }
}

// ForcePortal returns what is now in force: -1 before PickPortal has an original, the given index
// after; 0 still bypasses the game, and only -1 lets the game's 9 through.
TEST_F(HooksTest, ForcedPortalAnswersWithoutTheGameOnlyWhileHooked) {
  EXPECT_EQ(ForcePortal(2), -1) << "no PickPortal hook: forcing has no effect";
  EXPECT_EQ(Hooks().forced_portal, -1);

  FakeAllGameHooks();
  const uint32_t object = game_.Alloc(16);
  EXPECT_EQ(ForcePortal(2), 2);
  EXPECT_EQ(PickPortalDetour(object), 2);
  EXPECT_EQ(Game().calls[kPickPortal], 0) << "the game's code did not run";
  EXPECT_EQ(ForcePortal(0), 0);
  EXPECT_EQ(PickPortalDetour(object), 0);
  EXPECT_EQ(ForcePortal(-1), -1);
  EXPECT_EQ(PickPortalDetour(object), 9);
  EXPECT_EQ(Game().calls[kPickPortal], 1);
  EXPECT_EQ(Game().args, std::vector<uint32_t>{object});
}

// Capture is armed by StartTextCapture and keeps only the first text laid out after it, cut to the
// length passed (4 of 9 bytes); StopTextCapture returns it through GameTextToUtf8, while
// captured_text keeps the game's bytes.
TEST_F(HooksTest, TextCaptureTakesTheFirstLaidOutTextOnly) {
  FakeAllGameHooks();
  const uint32_t font = game_.Alloc(16);
  const uint32_t first = game_.NewText("Caf\xE9 menu");
  const uint32_t second = game_.NewText("Later text");

  EXPECT_EQ(CountLinesDetour(font, first, 9, 0), 101u);
  EXPECT_TRUE(Hooks().captured_text.empty()) << "not armed";

  StartTextCapture();
  EXPECT_EQ(CountLinesDetour(font, first, 4, 3), 101u);
  EXPECT_EQ(Game().args, (std::vector<uint32_t>{font, first, 4, 3}));
  CountLinesDetour(font, second, 10, 0);
  EXPECT_EQ(StopTextCapture(), GameTextToUtf8("Caf\xE9")) << "the first text, its length only, in UTF-8";
  EXPECT_EQ(Game().calls[kCountLines], 3);

  CountLinesDetour(font, second, 10, 0);
  EXPECT_EQ(Hooks().captured_text, "Caf\xE9") << "stopped: nothing more is taken";
  StartTextCapture();
  EXPECT_EQ(StopTextCapture(), "") << "a new start forgets the old text";
}

// Lengths 1 to 4095 are taken; 0, negative, 4096, a null address or an unreadable page take
// nothing, and the game still gets its own length.
TEST_F(HooksTest, TextCaptureTakesOneTo4095ReadableBytes) {
  FakeAllGameHooks();
  const uint32_t big = game_.NewText(std::string(4096, 'x'));
  const uint32_t unreadable = UnreadablePage();
  struct Case {
    uint32_t text;
    int32_t length;
    size_t captured;
  } cases[] = {
      {big, 1, 1},     {big, 4095, 4095}, {big, 4096, 0},   {big, 0, 0},
      {big, -1, 0},    {0, 5, 0},         {unreadable, 5, 0},
  };
  for (const Case& c : cases) {
    StartTextCapture();
    EXPECT_EQ(CountLinesDetour(0, c.text, c.length, 0), 101u);
    EXPECT_EQ(Game().args[2], static_cast<uint32_t>(c.length)) << "the game's length passed on";
    EXPECT_EQ(StopTextCapture().size(), c.captured) << c.text << " " << c.length;
  }
  // A text that could not be taken does not end the capture.
  StartTextCapture();
  // The faulting read leaves capture armed, so the next readable text is kept: 2 bytes give "xx".
  CountLinesDetour(0, unreadable, 5, 0);
  CountLinesDetour(0, big, 2, 0);
  EXPECT_EQ(StopTextCapture(), "xx");
}

// Bit 15 is cleared: 0x8012 and 0x0012 both give 18, 0xFFFF gives 0x7FFF, and a null or unreadable
// address gives -1.
TEST_F(HooksTest, PrimitiveOpcodeIsTheFirstWordWithoutItsTopBit) {
  struct Case {
    uint16_t word;
    int32_t opcode;
  } cases[] = {{0x8012, 18}, {0x0012, 18}, {0x002A, 42}, {0x802A, 42}, {0xFFFF, 0x7FFF}, {0x0000, 0}, {0x8000, 0}};
  for (const Case& c : cases) EXPECT_EQ(PrimitiveOpcode(Instruction(c.word)), c.opcode) << std::hex << c.word;
  const uint32_t unreadable = UnreadablePage();
  EXPECT_EQ(PrimitiveOpcode(unreadable), -1);
  EXPECT_EQ(PrimitiveOpcode(0), -1);
}

// Each detour in the table passes its caller's arguments and returns the game's value; all but
// PickPortal mark the call as hooked while the game function runs, and none leaves it marked.
TEST_F(HooksTest, GameDetoursCountThemselvesAndPassEverythingThrough) {
  FakeAllGameHooks();
  const uint32_t object = game_.Alloc(64), frame = game_.Alloc(64);
  // Opcode 18 is the removal and 42 the creation that later cases route to on_object_removed and
  // on_sim_created.
  const uint32_t remove = Instruction(0x8012), create = Instruction(0x002A), other = Instruction(0x0002);
  const uint32_t unreadable = UnreadablePage();
  struct Case {
    const char* name;
    Hook hook;
    std::function<int64_t()> call;
    std::vector<uint32_t> args;
    int64_t result;
    bool counted;
  };
  const Case cases[] = {
      {"CountLines", kCountLines, [&] { return CountLinesDetour(object, 0, 0, 7); }, {object, 0, 0, 7}, 101, true},
      {"MouseLeft", kMouseLeft, [&] { return MouseLeftDetour(object); }, {object}, 103, true},
      {"SetBalloonPrimitive", kBalloon, [&] { return SetBalloonPrimitiveDetour(object, frame, 0xDEAD0001); },
       {object, frame, 0xDEAD0001}, 104, true},
      {"DoPrimitive, opcode 18", kDoPrimitive, [&] { return DoPrimitiveDetour(object, frame, remove); },
       {object, frame, remove}, 105, true},
      {"DoPrimitive, opcode 42", kDoPrimitive, [&] { return DoPrimitiveDetour(object, frame, create); },
       {object, frame, create}, 105, true},
      {"DoPrimitive, opcode 2", kDoPrimitive, [&] { return DoPrimitiveDetour(object, frame, other); },
       {object, frame, other}, 105, true},
      {"DoPrimitive, unreadable", kDoPrimitive, [&] { return DoPrimitiveDetour(object, frame, unreadable); },
       {object, frame, unreadable}, 105, true},
      {"ShowBuildError", kBuildError, [] { return ShowBuildErrorDetour(26, -150); },
       {26, static_cast<uint32_t>(-150)}, 106, true},
      {"PlayEvent", kPlayEvent, [&] { return PlayEventDetour(object, frame, 0xABCD8001); },
       {object, frame, 0xABCD8001}, 107, true},
      {"PickPortal", kPickPortal, [&] { return PickPortalDetour(object); }, {object}, 9, false},
  };
  for (const Case& c : cases) {
    // Reset each pass so calls and args belong to this case alone.
    Game() = GameSide{};
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(Game().calls[c.hook], 1) << c.name;
    EXPECT_EQ(Game().args, c.args) << c.name << ": the game gets its caller's arguments unchanged";
    EXPECT_EQ(Game().in_hooked_call, c.counted) << c.name;
    EXPECT_FALSE(InHookedCall()) << c.name;
  }
}

// The inner game function sees depth 2; it falls to 1 when the inner detour returns and to 0 after
// the outer.
TEST_F(HooksTest, NestedDetoursCountEachLevel) {
  FakeAllGameHooks();
  const uint32_t instruction = Instruction(0x0012);
  int32_t inner_depth = 0, after_inner = 0;
  Game().action[kBuildError] = [&] {
    DoPrimitiveDetour(0, 0, instruction);
    inner_depth = Game().depth;
    after_inner = Hooks().depth;
  };
  ShowBuildErrorDetour(1, 2);
  EXPECT_EQ(inner_depth, 2);
  EXPECT_EQ(after_inner, 1);
  EXPECT_EQ(Hooks().depth, 0);
}

// A fault inside the game's function leaves the detour's frame without returning
// through it; the count must not stay up, or a development reload waits for ever.
TEST_F(HooksTest, AFaultUnderAGuardLeavesNoDetourCounted) {
  // The guarded fault unwinds past the detour without its exit, yet the count is back at zero.
  FakeAllGameHooks();
  const uint32_t instruction = Instruction(0x0012);
  Game().action[kBuildError] = [] { FakeGame::Fault(); };
  EXPECT_FALSE(Guarded([] { ShowBuildErrorDetour(1, 2); }));
  EXPECT_EQ(Game().calls[kBuildError], 1);
  EXPECT_FALSE(InHookedCall());

  // Two detours deep, faulting in the inner game function, caught by a guard that
  // the outer game function holds: the outer detour is still on the stack.
  bool inner_returned = true;
  int32_t depth_after_fault = -1;
  // Only the inner detour's level is undone: depth stays 1 for the outer detour, which then
  // returns the game's 106 normally.
  Game().action[kDoPrimitive] = [] { FakeGame::Fault(); };
  Game().action[kBuildError] = [&] {
    inner_returned = Guarded([&] { DoPrimitiveDetour(0, 0, instruction); });
    depth_after_fault = Hooks().depth;
  };
  EXPECT_EQ(ShowBuildErrorDetour(1, 2), 106);
  EXPECT_FALSE(inner_returned);
  EXPECT_EQ(depth_after_fault, 1);
  EXPECT_FALSE(InHookedCall());

  // Both frames left by one fault, caught outside them.
  Game().action[kBuildError] = [&] { DoPrimitiveDetour(0, 0, instruction); };
  // One fault leaving both detour frames brings the depth straight to 0.
  EXPECT_FALSE(Guarded([] { ShowBuildErrorDetour(1, 2); }));
  EXPECT_EQ(Hooks().depth, 0);

  // A guard that catches nothing changes nothing.
  Game().action[kBuildError] = [&] { depth_after_fault = Guarded([] {}) ? Hooks().depth : -1; };
  ShowBuildErrorDetour(1, 2);
  EXPECT_EQ(depth_after_fault, 1);
  // Called at depth 0, it keeps the depth at 0.
  LeaveHookedCall();
  EXPECT_EQ(Hooks().depth, 0) << "never below 0";
}

// The switch only sticks while mouse_left_hooked is set; suppressed, the detour returns 0 without
// the game, and released, it passes through to 103.
TEST_F(HooksTest, MouseLeftIsSkippedOnlyWhileSuppressedAndHooked) {
  FakeAllGameHooks();
  MutableHooks().mouse_left_hooked = false;
  SuppressMouseLeft(true);
  EXPECT_FALSE(Hooks().suppress_mouse_left) << "without the hook the switch stays off";

  MutableHooks().mouse_left_hooked = true;
  SuppressMouseLeft(true);
  EXPECT_EQ(MouseLeftDetour(0x1234), 0u);
  EXPECT_EQ(Game().calls[kMouseLeft], 0);
  SuppressMouseLeft(false);
  EXPECT_EQ(MouseLeftDetour(0x1234), 103u);
  EXPECT_EQ(Game().calls[kMouseLeft], 1);
}

// RemoveHooks does nothing until hooked is set; then it clears the hooked flags, the three
// switches and every original, but keeps the deadline, the captured text and the forced portal.
TEST_F(HooksTest, RemoveHooksResetsTheSwitchesButNotDeadlinesTextOrPortal) {
  FakeAllGameHooks();
  HookOverrides& h = MutableHooks();
  h.get_key_state_original = [](int32_t) -> int16_t { return 0; };
  h.get_async_key_state_original = h.get_key_state_original;
  ForceHoveredTile(1, 2);
  SuppressMouseLeft(true);
  OverrideShiftCtrl(true, true);
  ForcePortal(4);
  h.ctrl_pressed_until = 5000;
  h.captured_text = "kept";
  ASSERT_TRUE(h.tile_override_on && h.suppress_mouse_left && h.shift_ctrl_override_on);

  RemoveHooks();
  EXPECT_TRUE(h.tile_override_on) << "nothing happens unless the engine was initialised";
  h.hooked = true;
  RemoveHooks();
  EXPECT_FALSE(h.hooked || h.count_lines_hooked || h.screen_to_world_hooked || h.mouse_left_hooked);
  EXPECT_FALSE(h.tile_override_on || h.suppress_mouse_left || h.shift_ctrl_override_on);
  EXPECT_EQ(h.ctrl_pressed_until, 5000u);
  EXPECT_EQ(h.captured_text, "kept");
  EXPECT_EQ(h.forced_portal, 4);
  EXPECT_TRUE(h.count_lines_original == nullptr && h.screen_to_world_original == nullptr &&
              h.mouse_left_original == nullptr && h.set_balloon_primitive_original == nullptr &&
              h.do_primitive_original == nullptr && h.show_build_error_original == nullptr &&
              h.play_event_original == nullptr && h.pick_portal_original == nullptr &&
              h.get_key_state_original == nullptr && h.get_async_key_state_original == nullptr &&
              h.set_cursor_pos_original == nullptr)
      << "no trampoline of a removed hook can be called";
  // With the originals gone, the plain query fails and ForcePortal refuses, as with no hook.
  int32_t x = 0, y = 0;
  EXPECT_FALSE(ScreenToWorldPlain(1, 1, &x, &y));
  EXPECT_EQ(ForcePortal(3), -1);
}

TEST_F(HooksTest, SetCursorPosIsBlockedAndLoggedInDevelopmentOnly) {
  // Returns 1 in both modes; only development mode logs the blocked coordinates.
  EXPECT_EQ(SetCursorPosDetour(5, 6), 1);
  EXPECT_TRUE(Lines().empty());
  host_.SetDevelopment(true);
  EXPECT_EQ(SetCursorPosDetour(-5, 600), 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"blocked SetCursorPos(-5, 600)"});
}

// The later subsystems' side of the detours, as a reader that follows a game
// structure without a guard: the object's first word points to its record.
inline int& NeighbourCalls() {
  // Counts callback calls; reset by the test before each case.
  static int calls = 0;
  return calls;
}
inline void FollowRecord(uint32_t object) {
  ++NeighbourCalls();
  // The object's first word is read as a record address and followed without a guard, so a damaged
  // object faults in the detour's own work.
  ReadFakeMemoryUnguarded(ReadFakeMemoryUnguarded(object));
}

// A damaged structure read in a detour's own work must not reach the game: one
// log line, the game's call completes, and from then on every detour passes
// straight through to the game's function.
TEST_F(HooksTest, AFaultInADetoursOwnWorkIsLoggedOnceAndEveryDetourPassesThrough) {
  const uint32_t damaged = game_.Alloc(16);
  // The first word points to an unreadable page, so FollowRecord faults on its second read.
  game_.WriteU32(damaged, UnreadablePage());
  const uint32_t frame = game_.Alloc(16), create = Instruction(0x002A), remove = Instruction(0x8012);
  const uint32_t unreadable_name = UnreadablePage();
  struct Case {
    const char* detour;
    Hook hook;
    std::function<void()> neighbour;
    std::function<int64_t()> call;
    int64_t result;
    const char* cause;
  };
  const Case cases[] = {
      {"SetBalloonPrimitiveDetour", kBalloon,
       [] { DetourCalls().read_balloon_primitive = [](uint32_t o, uint32_t, uint32_t, BalloonCapture*) {
              FollowRecord(o);
            }; },
       [&] { return SetBalloonPrimitiveDetour(damaged, frame, 0); }, 104, "exception 0xc0000005"},
      {"DoPrimitiveDetour", kDoPrimitive,
       [] { DetourCalls().on_object_removed = [](uint32_t o, uint32_t, uint32_t) { FollowRecord(o); }; },
       [&] { return DoPrimitiveDetour(damaged, frame, remove); }, 105, "exception 0xc0000005"},
      {"DoPrimitiveDetour", kDoPrimitive,
       [] { DetourCalls().on_sim_created = [](uint32_t o, uint32_t) { FollowRecord(o); }; },
       [&] { return DoPrimitiveDetour(damaged, frame, create); }, 105, "exception 0xc0000005"},
      {"PlayEventDetour", kPlayEvent,
       [] { DetourCalls().on_sound_event = [](uint32_t name, int32_t) {
              ++NeighbourCalls();
              ReadFakeMemoryUnguarded(name);
            }; },
       [&] { return PlayEventDetour(0, unreadable_name, 3); }, 107, "exception 0xc0000005"},
      {"ShowBuildErrorDetour", kBuildError,
       [] { DetourCalls().record_build_error = [](int32_t, int32_t) {
              ++NeighbourCalls();
              throw std::runtime_error("no room");
            }; },
       [] { return ShowBuildErrorDetour(26, 5); }, 106, "a C++ exception"},
  };
  for (const Case& c : cases) {
    // SetUp clears the fault flag; without it every later case would skip its callback from the
    // first call.
    SetUp();
    FakeAllGameHooks();
    NeighbourCalls() = 0;
    c.neighbour();
    LogCapture::Clear();
    EXPECT_EQ(c.call(), c.result) << c.detour << ": the game's answer";
    EXPECT_EQ(Game().calls[c.hook], 1) << c.detour;
    EXPECT_TRUE(DetoursFaulted()) << c.detour;
    // A fault names its code in parentheses after "fault in"; a C++ exception gives "exception in"
    // with no code.
    const std::string line = std::string("hooks: ") +
                             (std::string(c.cause) == "a C++ exception" ? "exception in " + std::string(c.detour)
                                                                        : "fault in " + std::string(c.detour) +
                                                                              " (" + c.cause + ")") +
                             "; every detour passes through from now on";
    EXPECT_EQ(Lines(), std::vector<std::string>{line});
    EXPECT_FALSE(InHookedCall()) << c.detour;
    EXPECT_EQ(c.call(), c.result) << c.detour << ": later calls pass through";
    EXPECT_EQ(Game().calls[c.hook], 2) << c.detour;
    EXPECT_EQ(NeighbourCalls(), 1) << c.detour << ": the mod's part is skipped";
    EXPECT_EQ(Lines().size(), 1u) << c.detour << ": logged once";
  }

  // The switches steer nothing any more: every detour gives the game's own answer.
  ASSERT_TRUE(DetoursFaulted());
  // Every switch is now set to steer, yet each detour gives the game's answer: portal 9, mouse
  // 103, tile 5, key state 7, no text captured, and no detour left running.
  HookOverrides& h = MutableHooks();
  h.get_key_state_original = [](int32_t) -> int16_t { return 7; };
  h.get_async_key_state_original = h.get_key_state_original;
  ForcePortal(2);
  SuppressMouseLeft(true);
  ForceHoveredTile(3, 7);
  OverrideShiftCtrl(true, true);
  h.ctrl_pressed_until = ~0ull;
  StartTextCapture();
  EXPECT_EQ(PickPortalDetour(0), 9);
  EXPECT_EQ(MouseLeftDetour(0), 103u);
  int32_t tile[2] = {0, 0};
  uint32_t point = 0;
  EXPECT_EQ(ScreenToWorldDetour(Addr(tile), Addr(&point), 0), 77);
  EXPECT_EQ(tile[0], 5) << "the game's tile";
  EXPECT_EQ(GetKeyStateDetour(16), 7);
  EXPECT_EQ(GetAsyncKeyStateDetour(17), 7);
  EXPECT_EQ(CountLinesDetour(0, game_.NewText("menu"), 4, 0), 101u);
  EXPECT_EQ(StopTextCapture(), "");
  EXPECT_EQ(DetoursRunning(), 0);
}

}  // namespace hooks_cases
