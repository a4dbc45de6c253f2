// The development hand-back of the foreground: to the window named in
// return_focus.txt, once the game window has the foreground, within 60 s.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "log_capture.h"
#include "mod/core/core_state.h"
#include "mod/assembly/entry.h"
#include "win/temp_folder.h"

namespace {

// A visible top-level STATIC window with its own title, used as the game window, the hand-back
// target or a destroyed handle.
HWND NewWindow(const wchar_t* title) {
  return CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

class HandBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = NewWindow(L"game");
    target_ = NewWindow(L"editor");
    ASSERT_TRUE(game_ != nullptr && target_ != nullptr);
    // Each test starts from a default CoreState; TearDown resets it again so no pending hand-back
    // leaks into the next test.
    MutableCore() = CoreState{};
    host_.SetDevelopment(true);  // the core logs through the captured host again
    // HandBackForeground compares the foreground window with this one before it hands anything
    // back.
    MutableCore().game_window = game_;
    LogCapture::Clear();
  }
  void TearDown() override {
    MutableCore() = CoreState{};
    if (IsWindow(game_)) DestroyWindow(game_);
    if (IsWindow(target_)) DestroyWindow(target_);
  }
  // The game window in front, as when the game has just started.
  bool GameInFront() {
    SetForegroundWindow(game_);
    // False when the system refuses the foreground change; the callers skip rather than fail in
    // that case.
    return GetForegroundWindow() == game_;
  }
  // Sets a pending hand-back directly, without going through return_focus.txt.
  void Pending(HWND window, uint64_t deadline) {
    MutableCore().return_window = window;
    MutableCore().return_deadline = deadline;
  }

  HWND game_ = nullptr;
  HWND target_ = nullptr;
  CapturedHost host_;
};

TEST_F(HandBackTest, ReturnFocusGivesSixtySecondsFromTheRead) {
  TempFolder mod;
  mod.Write(L"return_focus.txt", std::to_string(reinterpret_cast<uintptr_t>(target_)).c_str());
  HostRecord record = host_.record();
  record.mod_folder = mod.path().c_str();
  const uint64_t before = GetTickCount64();
  ReadReturnFocus(&record);
  const uint64_t after = GetTickCount64();
  EXPECT_EQ(Core().return_window, static_cast<void*>(target_));
  // The read happened at some unknown moment between the two tick readings, so the deadline can
  // only be bounded from both sides.
  EXPECT_GE(Core().return_deadline, before + 60000);
  EXPECT_LE(Core().return_deadline, after + 60000);
  EXPECT_FALSE(mod.Exists(L"return_focus.txt"));
}

TEST_F(HandBackTest, HandsBackOnlyFromTheGameWindowWithinTheDeadline) {
  const uint64_t now = GetTickCount64();
  struct Case {
    const char* name;
    bool target_gone;
    bool game_in_front;
    uint64_t deadline;
    bool still_pending;
    bool handed;
  } cases[] = {
      {"the deadline passed", false, true, now - 1, false, false},
      {"the window went away", true, true, now + 60000, false, false},
      {"the game not in front: it waits", false, false, now + 60000, true, false},
      {"the game in front", false, true, now + 60000, false, true},
  };
  // Destroyed at once, so this handle names no live window.
  HWND gone = NewWindow(L"gone");
  DestroyWindow(gone);
  for (const Case& c : cases) {
    // Each case starts with nothing pending, whatever the case before it left behind.
    MutableCore().return_window = nullptr;
    LogCapture::Clear();
    if (c.game_in_front) {
      if (!GameInFront()) GTEST_SKIP() << "this display gives no window the foreground";
    } else {
      SetForegroundWindow(target_);
      if (GetForegroundWindow() == game_) GTEST_SKIP() << "the game window keeps the foreground here";
    }
    Pending(c.target_gone ? gone : target_, c.deadline);
    HandBackForeground();
    // The only case that stays pending is the one where the game is not in front; a passed
    // deadline, a gone window or a completed hand-back all clear it.
    EXPECT_EQ(Core().return_window != nullptr, c.still_pending) << c.name;
    EXPECT_EQ(LogCapture::Contains("development: handed the foreground back"), c.handed) << c.name;
    if (c.handed) {
      EXPECT_EQ(GetForegroundWindow(), target_) << c.name;
    }
  }
}

}  // namespace
