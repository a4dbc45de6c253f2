// The fake game the tool cases share: the signed image, a window tree, a 64-tile
// lot, the object module, and the hooked functions' own code (FakeToolHooks).
// HookedTools also installs the game's hooks for real where the program can (under
// Wine: KR_Init over the fake image), so that the fakes' questions go through the
// patched entries and the system's GetKeyState.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fakegame/fake_build_tools.h"
#include "fakegame/fake_buy_mode.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_tool_hooks.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/host_record.h"

namespace tools_cases {

// Per program: the game's hooks installed for real (and taken out), or nothing.
void InstallGameHooks(FakeGame& game, HostRecord& record);
void RemoveGameHooks();

inline std::string PointerText(uint32_t address) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", reinterpret_cast<void*>(static_cast<uintptr_t>(address)));
  return text;
}

// The world's rotation word for a camera rotation r = (-word) & 3.
inline int32_t RotationWord(int r) { return (4 - r) & 3; }

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    hooks_.emplace();
    LogCapture::Clear();
  }
  void TearDown() override { hooks_.reset(); }
  // The row's first byte no longer matches, as the start-up check would find it.
  void Unmatch(uint32_t game_address) {
    game_.WriteU8(FakeGame::Rebase(game_address), 0xCC);
    for (SignatureRow& row : SignatureTable)
      if (row.game_address == game_address) row.ok = 0;
  }
  static std::vector<std::string> Lines() { return LogCapture::Snapshot(); }

  FakeGame game_;
  CapturedHost host_;
  FakeWindows windows_{game_};
  FakeLot lot_{game_, 64};
  FakeObjects objects_{game_};
  std::optional<FakeToolHooks> hooks_;
};

class HookedTools : public ToolsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    InstallGameHooks(game_, host_.record());
    hooks_.emplace();
    LogCapture::Clear();
  }
  void TearDown() override {
    hooks_.reset();
    RemoveGameHooks();
  }
};

}  // namespace tools_cases
