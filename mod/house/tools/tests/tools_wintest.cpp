// The tool calls, build drivers, move tool and catalogue under Wine: real pages
// below 4 GiB and the real exception guard; the hooked cases with the game's hooks
// installed by KR_Init over the fake image.
#include <windows.h>

#include "mod/assembly/entry.h"
#include "mod/house/tools/tests/build_drivers_cases.h"
#include "mod/house/tools/tests/catalog_cases.h"
#include "mod/house/tools/tests/move_tool_cases.h"
#include "mod/house/tools/tests/tool_calls_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace tools_cases {

namespace {
TempFolder* g_mod_folder = nullptr;
}

// The image made executable so that the hook engine can patch it; nothing runs
// its 32-bit code: the fakes stand in for the hooked functions' own code.
void InstallGameHooks(FakeGame& game, HostRecord& record) {
  game.Protect(kFakeImageBase, kFakeImageSize, PageAccess::kReadWriteExecute);
  g_mod_folder = new TempFolder;
  FillFakeGameRecord(record, g_mod_folder->path());
  ASSERT_EQ(KR_Init(&record), 1);
  ASSERT_TRUE(Hooks().hooked && IsScreenToWorldHooked());
  // The fakes fall back to the detours when an entry is not patched, so each entry
  // they call must carry the hook's jump for these cases to go through it.
  struct Entry {
    const char* name;
    uint32_t game_address;
  } entries[] = {{"ScreenToWorld", 0x5E00E0}, {"PickPortal", 0x5E00C0}, {"MouseLeft", 0x56EA50},
                 {"ShowBuildError", 0x56F7F0}};
  for (const Entry& e : entries) ASSERT_EQ(game.ReadU8(FakeGame::Rebase(e.game_address)), 0xE9) << e.name;
}

void RemoveGameHooks() {
  KR_Shutdown();
  delete g_mod_folder;
  g_mod_folder = nullptr;
}

}  // namespace tools_cases
