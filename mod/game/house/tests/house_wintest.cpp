// The house files, ratings and footprints under Wine: real pages, the real guard,
// real files; beside the shared cases, the neighbourhood folder through the real
// Saved Games known folder and the game's registry value in the test prefix.
#include "mod/game/house/tests/house_cases.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace house_cases {

namespace {
// Registry key under HKEY_CURRENT_USER that SetValue writes and TearDown clears; its last two
// parts are also the folder names appended under Saved Games in SetUp.
constexpr char kGameKey[] = "Software\\Electronic Arts\\The Sims 25";
}

class NeighborhoodFolders : public HouseFileTest {
 protected:
  // Resolves the real Saved Games known folder, creating it if it is absent; the shell allocates
  // the returned string, so it is freed with CoTaskMemFree once it has been copied into saved_.
  void SetUp() override {
    HouseFileTest::SetUp();
    PWSTR path = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_SavedGames, KF_FLAG_CREATE, nullptr, &path)));
    saved_ = fs::path(path) / "Electronic Arts" / "The Sims 25";
    CoTaskMemFree(path);
  }
  // Deletes only the neighbourhood value, leaving the key, and removes the game's whole folder
  // under Saved Games so no neighbourhood file reaches the next test; errors are ignored because a
  // test may never have created the folder.
  void TearDown() override {
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kGameKey, "SIMS_CURRENT_NEIGHBORHOOD_PATH");
    std::error_code ignored;
    fs::remove_all(saved_, ignored);
    HouseFileTest::TearDown();
  }
  // The byte count is size() + 1 so the terminating NUL is stored with the REG_SZ text; an ASSERT
  // failing here returns from this helper only, not from the test.
  static void SetValue(const std::string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kGameKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "SIMS_CURRENT_NEIGHBORHOOD_PATH", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  fs::path saved_;
};

// With an empty value and no file under Saved Games, the folder is the one InGameFolder gives;
// once UserData\Neighborhood.iff exists under Saved Games that folder wins, with a trailing
// backslash, and family 2 reads back with two members; the value "UserData2" picks the subfolder
// the same way.
TEST_F(NeighborhoodFolders, TheRealSavedGamesFolderWhenItHoldsTheNeighbourhood) {
  SetValue("");
  EXPECT_EQ(NeighborhoodFolder(), InGameFolder("UserData\\"));
  ASSERT_TRUE(gamefiles::WriteFile(saved_ / "UserData" / "Neighborhood.iff",
                                   gamefiles::IffFile({{"FAMI", 1, gamefiles::FamiBody(2, {0x1, 0x2})}})));
  EXPECT_EQ(NeighborhoodFolder().wstring(), (saved_ / "UserData").wstring() + L"\\");
  EXPECT_EQ(CountFamilyMembers(2), 2);
  SetValue("UserData2");
  EXPECT_EQ(NeighborhoodFolder(), InGameFolder("UserData2\\"));
  ASSERT_TRUE(gamefiles::WriteFile(saved_ / "UserData2" / "Neighborhood.iff", gamefiles::IffFile({})));
  EXPECT_EQ(NeighborhoodFolder().wstring(), (saved_ / "UserData2").wstring() + L"\\");
}

}  // namespace house_cases
