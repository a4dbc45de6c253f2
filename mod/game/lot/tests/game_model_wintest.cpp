// The game model over the fake game kit under Wine: real pages below 4 GiB, the
// real exception guard, the real executable path.
#include "mod/game/lot/tests/game_model_cases.h"

#include <windows.h>

namespace model_cases {

TEST_F(Strings, TheDataFolderIsBesideTheRunningExecutable) {
  OverrideGameModulePath({});
  wchar_t module[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  ASSERT_GT(length, 0u);
  std::wstring expected(module, length);
  expected = expected.substr(0, expected.find_last_of(L'\\')) + L"\\GameData\\UIText.iff";
  EXPECT_EQ(GameDataPath("UIText.iff").wstring(), expected);
  EXPECT_EQ(GameModulePath().wstring(), std::wstring(module, length));
}

}  // namespace model_cases
