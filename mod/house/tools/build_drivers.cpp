#include "mod/house/tools/build_drivers.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/hooks.h"
#include "mod/core/log.h"
#include "mod/house/tools/tool_calls.h"

namespace {

// The tools' methods by slot: press 8, drag 10, release 11.
constexpr int kPress = 8;
constexpr int kDrag = 10;
constexpr int kRelease = 11;

struct ToolMethod {
  uint32_t game_address;
  const char* name;
};
// The press, drag and release of a tool that drags.
struct DragMethods {
  ToolMethod press, drag, release;
};
constexpr DragMethods kWallMethods = {
    {0x658EB0, "cNewWallTool::MouseDown"}, {0x659240, "cNewWallTool::MouseDrag"}, {0x6597B0, "cNewWallTool::MouseUp"}};
constexpr DragMethods kFloorMethods = {{0x5896E0, "cNewFloorTool::MouseDown"},
                                       {0x58A1B0, "cNewFloorTool::MouseDrag"},
                                       {0x58A7D0, "cNewFloorTool::MouseUp"}};
constexpr DragMethods kPoolMethods = {
    {0x63B200, "cPoolTool::MouseDown"}, {0x63B560, "cPoolTool::MouseDrag"}, {0x63BD60, "cPoolTool::MouseUp"}};
constexpr DragMethods kLevelMethods = {{0x658540, "cLevelDirtTool::MouseDown"},
                                       {0x658600, "cLevelDirtTool::MouseDrag"},
                                       {0x658940, "cLevelDirtTool::MouseUp"}};
constexpr uint32_t kPaperDown = 0x659D30, kPaperUp = 0x65AAC0;
constexpr uint32_t kAltDown = 0x656580, kAltUp = 0x657960;
constexpr uint32_t kGrassDown = 0x65BAE0, kGrassUp = 0x65BDF0;

// cNewWallTool
constexpr uint32_t kWallStroke = 92;
constexpr uint32_t kStrokeValid = 57380;
constexpr uint32_t kStrokeError = 57444;
constexpr uint32_t kWallMode = 108;
constexpr uint32_t kWallStartB = 48, kWallStartA = 49, kWallEndB = 51, kWallEndA = 52;
constexpr uint32_t kWallOver = 113;
// cNewFloorTool and cNewWallpaperTool: a stroke record with an entry list.
constexpr uint32_t kToolStroke = 48;
constexpr uint32_t kStrokeListBegin = 36;
constexpr uint32_t kStrokeListEnd = 40;
constexpr uint32_t kFloorEntryBytes = 60;
constexpr uint32_t kPaperEntryBytes = 52;
// cPoolTool
constexpr uint32_t kPoolActive = 88;
constexpr uint32_t kPoolFillBack = 44;
constexpr uint32_t kPoolTiles = 72;
// cLevelDirtTool
constexpr uint32_t kLevelCost = 48;
constexpr uint32_t kLevelRefused = 56;

const char* Outcome(bool done) { return done ? "done" : "failed"; }

void* AsPointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

// Entries of a stroke's list; a list whose end lies below its begin is empty.
int32_t StrokeEntries(uint32_t tool, uint32_t entry_bytes) {
  const uint32_t stroke = ReadPointerOr(tool + kToolStroke, 0);
  if (stroke == 0) return 0;
  const uint32_t begin = ReadPointerOr(stroke + kStrokeListBegin, 0);
  const uint32_t end = ReadPointerOr(stroke + kStrokeListEnd, 0);
  if (begin == 0 || end < begin) return 0;
  return static_cast<int32_t>((end - begin) / entry_bytes);
}

struct ViewPoint {
  int32_t x = 0;
  int32_t y = 0;
};

ViewPoint TileView(int32_t tile_x, int32_t tile_y) {
  ViewPoint v;
  TileToViewPoint(tile_x, tile_y, v.x, v.y);
  return v;
}

bool Call(uint32_t tool, int slot, const ToolMethod& method, const ViewPoint& at, int32_t offset) {
  return CallBuildToolSlot(tool, slot, method.game_address, method.name, at.x, at.y, offset);
}

// Press at a, drag to b and, only when both ran, release at b. after_drag runs
// between the drag and the release (also when a call failed): the tool's stroke
// then shows what the release will build.
template <class AfterDrag>
bool DragGesture(uint32_t tool, const DragMethods& m, const ViewPoint& a, const ViewPoint& b, AfterDrag after_drag) {
  const bool down = Call(tool, kPress, m.press, a, 0);
  const bool drag = down && Call(tool, kDrag, m.drag, b, kToolDragOffset);
  after_drag();
  return down && drag && Call(tool, kRelease, m.release, b, kToolDragOffset);
}

// The usual reading of a gesture: a failed call, else the game's error, else
// whether anything came of it.
int32_t GestureResult(bool calls_done, bool built) {
  if (!calls_done) return kDriveNotDone;
  if (BuildResult().last_build_error != 0) return BuildResult().last_build_error;
  return built ? 0 : kDriveNothingBuilt;
}

}  // namespace

int32_t DriveWallTool(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode) {
  const uint32_t tool = CurrentWallTool();
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  if (tool == 0 || !CornerToViewPoint(x0, y0, ax, ay) || !CornerToViewPoint(x1, y1, bx, by)) return kDriveNotDone;
  ClearBuildResult(false);
  OverrideShiftCtrl(mode == 1, mode == 2);
  WriteGameByte(tool + kWallOver, 1);
  LogVerbose("build: view corners %d,%d -> %d,%d", ax, ay, bx, by);
  LogWallToolStroke("before");
  const ViewPoint a{ax, ay}, b{bx, by};
  const bool down = Call(tool, kPress, kWallMethods.press, a, 0);
  LogWallToolStroke("after down");
  bool drag = false;
  if (down) {
    drag = Call(tool, kDrag, kWallMethods.drag, b, kToolDragOffset);
    LogWallToolStroke("after drag");
  }
  const uint32_t stroke = ReadPointerOr(tool + kWallStroke, 0);
  const bool valid = stroke != 0 && ReadByteOr(stroke + kStrokeValid, 0) != 0;
  bool up = false;
  if (down && drag) {
    up = Call(tool, kRelease, kWallMethods.release, b, kToolDragOffset);
    LogWallToolStroke("after up");
  }
  ClearShiftCtrlOverride();
  const bool done = down && drag && up;
  LogLine("build: walls %d,%d -> %d,%d mode %d: %s, error %d, cost %d", x0, y0, x1, y1, mode, Outcome(done),
          BuildResult().last_build_error, BuildResult().last_build_cost);
  return GestureResult(done, valid);
}

int32_t DriveFloorTool(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode, int32_t* tiles) {
  const uint32_t tool = CurrentFloorTool();
  if (tool == 0) return kDriveNotDone;
  ClearBuildResult(false);
  OverrideShiftCtrl(mode == 2 || mode == 3, mode == 1 || mode == 3);
  int32_t count = 0;
  // Counted before the release, which ends the stroke.
  const bool done = DragGesture(tool, kFloorMethods, TileView(x0, y0), TileView(x1, y1),
                                [&] { count = StrokeEntries(tool, kFloorEntryBytes); });
  if (tiles != nullptr) *tiles = count;
  ClearShiftCtrlOverride();
  LogLine("build: floor %d,%d -> %d,%d mode %d: %s, %d tiles, error %d, cost %d", x0, y0, x1, y1, mode,
          Outcome(done), count, BuildResult().last_build_error, BuildResult().last_build_cost);
  return GestureResult(done, count > 0);
}

int32_t DrivePoolTool(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool fill_back, int32_t* tiles) {
  if (tiles != nullptr) *tiles = 0;
  const uint32_t tool = CurrentPoolTool();
  if (tool == 0) return kDriveNotDone;
  ClearBuildResult(false);
  WriteGameByte(tool + kPoolActive, 1);
  WriteGameInt(tool + kPoolFillBack, fill_back ? 1 : 0);
  int32_t count = 0;
  const bool done = DragGesture(tool, kPoolMethods, TileView(x0, y0), TileView(x1, y1),
                                [&] { count = ReadIntOr(tool + kPoolTiles, 0); });
  // Left at 1, the game's own pool tool would fill in where the player digs.
  WriteGameInt(tool + kPoolFillBack, 0);
  LogLine("build: pool %d,%d -> %d,%d%s: %s, %d tiles, error %d, cost %d", x0, y0, x1, y1,
          fill_back ? " (remove)" : "", Outcome(done), count, BuildResult().last_build_error,
          BuildResult().last_build_cost);
  if (tiles != nullptr) *tiles = count;
  return GestureResult(done, count > 0);
}

int32_t DriveLevelTool(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* cost) {
  if (cost != nullptr) *cost = 0;
  const uint32_t tool = CurrentTool();
  if (tool == 0 || !IsA(tool, "cLevelDirtTool")) return kDriveNotDone;
  // The cost of earlier gestures stays: the build cursor reports it.
  ClearBuildResult(true);
  int32_t level_cost = 0, refused = 0;
  const bool done = DragGesture(tool, kLevelMethods, TileView(x0, y0), TileView(x1, y1), [&] {
    level_cost = ReadIntOr(tool + kLevelCost, 0);
    refused = ReadIntOr(tool + kLevelRefused, 0);
  });
  LogLine("build: level %d,%d -> %d,%d: %s, cost %d, refused %d, error %d", x0, y0, x1, y1, Outcome(done),
          level_cost, refused, BuildResult().last_build_error);
  if (cost != nullptr) *cost = level_cost;
  if (!done) return kDriveNotDone;
  return refused != 0 ? refused : BuildResult().last_build_error;
}

int32_t DriveWallpaperTool(const std::vector<TilePosition>& tiles, bool strip, int32_t* sides) {
  if (sides != nullptr) *sides = 0;
  const uint32_t tool = CurrentWallpaperTool();
  if (tool == 0) return kDriveNotDone;
  ClearBuildResult(false);
  OverrideShiftCtrl(true, strip);
  int32_t found = 0;
  int32_t tried = 0;
  bool calls_done = true;
  TilePosition taken{};
  for (const TilePosition& tile : tiles) {
    ++tried;
    // A probe tile's refusal says nothing about the room: only the tile that took
    // sides reports an error.
    ClearBuildResult(true);
    int32_t x = 0, y = 0;
    TileToViewPoint(tile.x, tile.y, x, y);
    if (!CallBuildToolSlot(tool, kPress, kPaperDown, "cNewWallpaperTool::MouseDown", x, y, 0)) {
      calls_done = false;
      break;
    }
    found = WallpaperSideCount();
    if (found > 0) {
      taken = tile;
      calls_done = CallBuildToolSlot(tool, kRelease, kPaperUp, "cNewWallpaperTool::MouseUp", x, y, 0);
      break;
    }
  }
  ClearShiftCtrlOverride();
  LogLine("build: paper room (%s): %d wall sides after %d tiles (at %d,%d), cost %d", strip ? "strip" : "paper",
          found, tried, taken.x, taken.y, BuildResult().last_build_cost);
  if (sides != nullptr) *sides = found;
  if (!calls_done) return kDriveNotDone;
  if (found == 0) {
    ClearBuildResult(true);
    return kDriveNothingBuilt;
  }
  return BuildResult().last_build_error;
}

int32_t DriveTerrainTool(int32_t x, int32_t y) {
  const uint32_t tool = CurrentTool();
  uint32_t press = 0, release = 0;
  if (tool != 0 && IsA(tool, "cGrassTool")) {
    press = kGrassDown;
    release = kGrassUp;
  } else if (tool != 0 && IsA(tool, "cSimpleAltTool")) {
    press = kAltDown;
    release = kAltUp;
  } else {
    return kDriveNotDone;
  }
  ClearBuildResult(false);
  int32_t vx = 0, vy = 0;
  TileToViewPoint(x, y, vx, vy);
  const bool done = CallBuildToolSlot(tool, kPress, press, "terrain tool down", vx, vy, 0) &&
                    CallBuildToolSlot(tool, kRelease, release, "terrain tool up", vx, vy, 0);
  LogLine("build: terrain press %d,%d: %s, error %d", x, y, Outcome(done), BuildResult().last_build_error);
  return done ? BuildResult().last_build_error : kDriveNotDone;
}

void LogWallToolStroke(const char* label) {
  if (!IsDevelopment()) return;
  const uint32_t tool = CurrentWallTool();
  if (tool == 0) return;
  const uint32_t stroke = ReadPointerOr(tool + kWallStroke, 0);
  const int32_t valid = stroke != 0 ? ReadByteOr(stroke + kStrokeValid, -1) : -1;
  const int32_t error = stroke != 0 ? ReadIntOr(stroke + kStrokeError, -1) : -1;
  LogVerbose("build: %s: session %p valid %d error %d mode %d start %02x,%02x end %02x,%02x over %d", label,
             AsPointer(stroke), valid, error, ReadIntOr(tool + kWallMode, 0), ReadByteOr(tool + kWallStartA, 0),
             ReadByteOr(tool + kWallStartB, 0), ReadByteOr(tool + kWallEndA, 0), ReadByteOr(tool + kWallEndB, 0),
             ReadByteOr(tool + kWallOver, 0));
}

int32_t WallpaperSideCount() {
  const uint32_t tool = CurrentWallpaperTool();
  return tool == 0 ? 0 : StrokeEntries(tool, kPaperEntryBytes);
}
