/*
 * Fakes the game's seven build tools for tests. Each installed mouse slot points at a game address
 * whose calls are routed to HandleCall. HandleCall records the call, applies scripted faults and
 * ShowBuildError reports for its n-th occurrence, writes the scripted results the game would leave
 * in the tool or its stroke, then runs after_call. NewTool allocates the stroke records that a
 * tool's fields point to and makes that tool current. Tests then inspect the calls through Methods
 * and CallsOf, and ReadFakeEvent decodes the 48-byte event a mouse call carried.
 */
#include "fakegame/fake_build_tools.h"

#include <algorithm>
#include <cstring>

namespace {

// The wall stroke must reach past the valid byte at +57380 that drags write; the entry list has
// room for 64 entries of 60 bytes.
constexpr uint32_t kToolBytes = 256;
constexpr uint32_t kWallStrokeBytes = 57448;
constexpr uint32_t kStrokeBytes = 64;
constexpr uint32_t kListBytes = 64 * 60;

// Little-endian reads; the top byte is widened to uint32_t before the shift by 24, so the shift is
// not done on a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// The returned reference points into the vector and becomes invalid at the next push onto calls. A
// mouse call copies the 48 event bytes that args[3] points to; any other call keeps its first
// argument, if it has one, and leaves event empty.
FakeToolCall& AppendToolCall(std::vector<FakeToolCall>& calls, const std::string& method, const GameCall& call,
                             bool mouse) {
  calls.emplace_back();
  FakeToolCall& record = calls.back();
  record.object = static_cast<uint32_t>(call.self);
  record.method = method;
  if (mouse) {
    record.x = static_cast<int32_t>(call.args[0]);
    record.y = static_cast<int32_t>(call.args[1]);
    record.third = static_cast<uint32_t>(call.args[2]);
    const uint8_t* event = reinterpret_cast<const uint8_t*>(call.args[3]);
    record.event.assign(event, event + 48);
    // Only gestures hold keys; asking for them costs a round trip to the system
    // under Wine, which thousands of fit tests would pay.
    record.shift = FakeShiftDown();
    record.ctrl = FakeCtrlDown();
  } else if (call.count > 0) {
    record.argument = static_cast<uint32_t>(call.args[0]);
  }
  return record;
}

std::vector<std::string> FakeCallMethods(const std::vector<FakeToolCall>& calls) {
  std::vector<std::string> names;
  for (const FakeToolCall& c : calls) names.push_back(c.method);
  return names;
}

int FakeCallCount(const std::vector<FakeToolCall>& calls, const std::string& method) {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const FakeToolCall& c) { return c.method == method; }));
}

// An event of any size other than 48, such as the empty one of a call without an event, yields all
// zero fields with rest_zero false. Otherwise rest_zero means bytes 16 to 47 are all zero.
FakeEventFields ReadFakeEvent(const std::vector<uint8_t>& event) {
  FakeEventFields f;
  if (event.size() != 48) return f;
  f.kind = Le32(&event[0]);
  f.window = Le32(&event[4]);
  f.third_word = Le32(&event[8]);
  f.screen_x = Le16(&event[12]);
  f.screen_y = Le16(&event[14]);
  f.rest_zero = std::all_of(event.begin() + 16, event.end(), [](uint8_t b) { return b == 0; });
  return f;
}

// The wall class is the objects' existing build tool class; the others are defined here. Slots 8,
// 10 and 11 take the press, drag and release; the wallpaper, alt and grass tools get no drag slot.
FakeBuildTools::FakeBuildTools(FakeObjects& objects) : objects_(objects), game_(objects.game()) {
  wall = objects.build_tool_class;
  floor = game_.DefineClass({"cNewFloorTool", {"cTool"}, 40});
  pool = game_.DefineClass({"cPoolTool", {"cTool"}, 40});
  level = game_.DefineClass({"cLevelDirtTool", {"cTool"}, 40});
  alt = game_.DefineClass({"cSimpleAltTool", {"cTool"}, 40});
  grass = game_.DefineClass({"cGrassTool", {"cTool"}, 40});
  paper = game_.DefineClass({"cNewWallpaperTool", {"cTool"}, 40});
  Install(wall, 8, 0x658EB0, "cNewWallTool::MouseDown");
  Install(wall, 10, 0x659240, "cNewWallTool::MouseDrag");
  Install(wall, 11, 0x6597B0, "cNewWallTool::MouseUp");
  Install(floor, 8, 0x5896E0, "cNewFloorTool::MouseDown");
  Install(floor, 10, 0x58A1B0, "cNewFloorTool::MouseDrag");
  Install(floor, 11, 0x58A7D0, "cNewFloorTool::MouseUp");
  Install(pool, 8, 0x63B200, "cPoolTool::MouseDown");
  Install(pool, 10, 0x63B560, "cPoolTool::MouseDrag");
  Install(pool, 11, 0x63BD60, "cPoolTool::MouseUp");
  Install(level, 8, 0x658540, "cLevelDirtTool::MouseDown");
  Install(level, 10, 0x658600, "cLevelDirtTool::MouseDrag");
  Install(level, 11, 0x658940, "cLevelDirtTool::MouseUp");
  Install(paper, 8, 0x659D30, "cNewWallpaperTool::MouseDown");
  Install(paper, 11, 0x65AAC0, "cNewWallpaperTool::MouseUp");
  Install(alt, 8, 0x656580, "cSimpleAltTool::MouseDown");
  Install(alt, 11, 0x657960, "cSimpleAltTool::MouseUp");
  Install(grass, 8, 0x65BAE0, "cGrassTool::MouseDown");
  Install(grass, 11, 0x65BDF0, "cGrassTool::MouseUp");
}

// The slot holds the rebased address while the handler is keyed by the game address. The method
// name is captured by value, so each handler keeps its own name.
void FakeBuildTools::Install(const FakeClass& cls, int slot, uint32_t game_address, const std::string& method) {
  game_.SetSlot(cls, slot, FakeGame::Rebase(game_address));
  game_.OnGameCall(game_address, [this, method](const GameCall& call) { return HandleCall(method, call); });
}

// Classes are told apart by vtable. A wall tool gets its stroke at +92; floor and wallpaper tools
// get a stroke at +48 whose entry list starts empty (begin +36 equal to end +40). Other tools get
// no stroke. The newest tool becomes the current one.
uint32_t FakeBuildTools::NewTool(const FakeClass& cls) {
  const uint32_t tool = game_.NewObject(cls, kToolBytes);
  if (cls.vtable == wall.vtable) {
    game_.WriteU32(tool + 92, game_.Alloc(kWallStrokeBytes));
  } else if (cls.vtable == floor.vtable || cls.vtable == paper.vtable) {
    const uint32_t stroke = game_.Alloc(kStrokeBytes);
    const uint32_t list = game_.Alloc(kListBytes);
    game_.WriteU32(stroke + 36, list);
    game_.WriteU32(stroke + 40, list);
    game_.WriteU32(tool + 48, stroke);
  }
  objects_.SetCurrentTool(tool);
  return tool;
}

// The replacement only logs a bare "foreign function" record and returns 0; it runs no faults,
// reports or after_call.
void FakeBuildTools::ForeignSlot(const FakeClass& cls, int slot) {
  const uint32_t other = game_.NewFunctionAddress();
  game_.OnCall(other, [this](const GameCall&) -> uint32_t {
    FakeToolCall record;
    record.method = "foreign function";
    calls.push_back(record);
    return 0;
  });
  game_.SetSlot(cls, slot, other);
}

// Only a thiscall with exactly four arguments is accepted. The record is appended before any
// fault, so a faulting call still shows in the list, and it also makes occurrence 1-based: the
// first call of a method counts 1. Every matching fault and report is applied, reports in list
// order. fill_back is read before any scripted write.
uint32_t FakeBuildTools::HandleCall(const std::string& method, const GameCall& call) {
  if (call.form != GameCallForm::kThiscall || call.count != 4) FakeGame::Fault();
  const uint32_t tool = static_cast<uint32_t>(call.self);
  FakeToolCall& record = AppendToolCall(calls, method, call, true);
  record.fill_back = static_cast<int32_t>(game_.ReadU32(tool + 44));
  const int occurrence = CallsOf(method);

  for (const FakeMethodFault& f : faults)
    if (f.method == method && f.occurrence == occurrence) FakeGame::Fault();
  for (const FakeBuildReport& r : reports)
    if (r.method == method && r.occurrence == occurrence) FakeCallShowBuildError(r.code, r.value);

  // Floor drags move the list end to begin + 60 * floor_tiles, so 3 tiles put it 180 bytes past
  // begin. A wallpaper press takes paper_sides[occurrence-1], or 0 beyond the list: with {2}, the
  // first press spans 104 bytes and the second is empty.
  if (method == "cNewWallTool::MouseDrag") {
    game_.WriteU8(game_.ReadU32(tool + 92) + 57380, wall_valid ? 1 : 0);
  } else if (method == "cNewFloorTool::MouseDrag") {
    const uint32_t stroke = game_.ReadU32(tool + 48);
    game_.WriteU32(stroke + 40, game_.ReadU32(stroke + 36) + 60 * static_cast<uint32_t>(floor_tiles));
  } else if (method == "cPoolTool::MouseDrag") {
    game_.WriteU32(tool + 72, static_cast<uint32_t>(pool_tiles));
  } else if (method == "cLevelDirtTool::MouseDrag") {
    game_.WriteU32(tool + 48, static_cast<uint32_t>(level_cost));
    game_.WriteU32(tool + 56, static_cast<uint32_t>(level_refused));
  } else if (method == "cNewWallpaperTool::MouseDown") {
    const size_t press = static_cast<size_t>(occurrence) - 1;
    const int32_t sides = press < paper_sides.size() ? paper_sides[press] : 0;
    const uint32_t stroke = game_.ReadU32(tool + 48);
    game_.WriteU32(stroke + 40, game_.ReadU32(stroke + 36) + 52 * static_cast<uint32_t>(sides));
  }
  // calls.back() is this call's record because nothing has been appended since.
  if (after_call) after_call(calls.back());
  return 0;
}
