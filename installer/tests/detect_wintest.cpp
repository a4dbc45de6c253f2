// Game folder detection under Wine, with Steam's registry values written into the
// run's private prefix (and deleted again).
#include <gtest/gtest.h>

#include "installer/fake_steam.h"
#include "installer/fixture_files.h"
#include "installer/src/core/detect/game_folder.h"
#include "installer/src/core/detect/steam_roots.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/win_fixtures.h"
#include "win/temp_folder.h"

namespace {

// The first entry of GameProfiles is the profile whose folder every test here expects to find.
const GameProfile& Legacy() { return GameProfiles[0]; }

// Failure becomes the text <nothing>, so a mismatch prints as two readable strings.
std::string Found() {
  const std::optional<std::filesystem::path> folder = DetectGameFolder(Legacy());
  return folder ? Utf8Of(*folder) : "<nothing>";
}

class SteamRegistry : public testing::Test {
 protected:
  // Steam's values are cleared before each test so that values from an earlier test or run cannot
  // change what is detected. The default folder must be absent, or the tests that rely on it being
  // missing would pass or fail for the wrong reason.
  void SetUp() override {
    ASSERT_TRUE(RunningUnderWine());
    ClearSteamValues();
    ASSERT_FALSE(FixtureExists(DefaultSteamFolder())) << "left over by another test";
  }
  void TearDown() override {
    ClearSteamValues();
    // Only a default root that this test made is removed, so TearDown never deletes a folder it
    // did not create.
    if (made_default_root_) TempFolder::RemoveTree(DefaultSteamFolder().native());
  }
  std::filesystem::path MakeDefaultRoot() {
    // The flag is set before AddRoot, so TearDown removes the folder even if creating it stops
    // part-way.
    made_default_root_ = true;
    return steam_.AddRoot(DefaultSteamFolder());
  }

  ScratchFolder scratch_;
  FakeSteam steam_;

 private:
  bool made_default_root_ = false;
};

TEST_F(SteamRegistry, ZDriveSteamPathWithASecondLibrary) {
  const auto root = ZDrivePath(scratch_ / "steam"), first = ZDrivePath(scratch_ / "Lib1"),
             second = ZDrivePath(scratch_ / "Lib2");
  // An empty result means the scratch folder has no Z: path, and the test cannot go on.
  ASSERT_FALSE(root.empty());
  steam_.AddRoot(root, {first, second});
  const std::string vdf = ReadFixtureFile(Under(root, "steamapps/libraryfolders.vdf"));
  EXPECT_NE(vdf.find("Z:\\\\"), std::string::npos) << vdf;  // written as Steam does, backslashes doubled
  steam_.AddGame(root);
  const auto expected = steam_.AddGame(second).path();
  ASSERT_TRUE(SetSteamValue(SteamValue::kUserSteamPath, REG_SZ, root.native()));
  // The registry value is returned as written, converted to UTF-8.
  EXPECT_EQ(ReadSteamRegistryRoots(), std::vector<std::string>{Utf8Of(root)});
  // The root's own game is present, but the second library's copy wins because libraries come
  // before the root's common folder.
  EXPECT_EQ(Found(), Utf8Of(expected));
}

TEST_F(SteamRegistry, UnusableValuesArePassedOver) {
  const auto first = scratch_ / "First", second = scratch_ / "Second";
  const auto in_first = steam_.AddGame(first).path(), in_second = steam_.AddGame(second).path();
  // The same folder with separators added, so that the length alone decides
  // whether the value is read: 500 characters fit the 1024-byte buffer, 600 not.
  auto padded = [&](size_t length) {
    std::wstring text = first.native();
    text.append(length - text.size(), L'\\');
    return text;
  };
  struct Case {
    const char* name;
    DWORD type;
    std::wstring value;
    std::filesystem::path expected;
  };
  // Each unusable value (an expandable type, a value too long for the buffer, or an empty one)
  // falls through to the Wow64 value pointing at Second. Only the 500-character value is read, and
  // it finds First.
  const Case cases[] = {
      {"REG_EXPAND_SZ", REG_EXPAND_SZ, first.native(), in_second},
      {"600 characters", REG_SZ, padded(600), in_second},
      {"500 characters", REG_SZ, padded(500), in_first},
      {"empty", REG_SZ, L"", in_second},
  };
  for (const Case& c : cases) {
    // Each case starts from cleared values, so nothing from the previous case stays behind.
    ClearSteamValues();
    ASSERT_TRUE(SetSteamValue(SteamValue::kUserSteamPath, c.type, c.value));
    ASSERT_TRUE(SetSteamValue(SteamValue::kWow64InstallPath, REG_SZ, second.native()));
    const std::optional<std::filesystem::path> found = DetectGameFolder(Legacy());
    ASSERT_TRUE(found.has_value()) << c.name;
    // equivalent is used because the found path can carry the padding separators and would not
    // compare equal as text.
    EXPECT_TRUE(std::filesystem::equivalent(*found, c.expected)) << c.name << ": " << Utf8Of(*found);
  }
}

TEST_F(SteamRegistry, ValuesInTheirOrderThenTheDefaultRoot) {
  const auto a = scratch_ / "A", b = scratch_ / "B";
  ASSERT_TRUE(SetSteamValue(SteamValue::kInstallPath, REG_SZ, b.native()));
  ASSERT_TRUE(SetSteamValue(SteamValue::kWow64InstallPath, REG_SZ, a.native()));
  ASSERT_TRUE(SetSteamValue(SteamValue::kUserSteamPath, REG_SZ, L"C:\\Program Files (x86)\\Steam\\"));
  // The roots come back in a fixed value order, not the order they were written: user SteamPath,
  // then the Wow64 install path, then the plain one.
  EXPECT_EQ(ReadSteamRegistryRoots(),
            (std::vector<std::string>{"C:\\Program Files (x86)\\Steam\\", Utf8Of(a), Utf8Of(b)}));
  // The first value is the same root as the default, so nothing more is appended.
  EXPECT_EQ(CollectSteamRoots(ReadSteamRegistryRoots()),
            (std::vector<std::string>{"C:\\Program Files (x86)\\Steam\\", Utf8Of(a), Utf8Of(b)}));
  steam_.AddGame(b);
  // Earlier roots that hold no game are passed over until B is reached.
  EXPECT_EQ(Found(), Utf8Of(Under(b, "steamapps/common/The Sims Legacy Collection")));
}

TEST_F(SteamRegistry, NoValuesAndTheGameUnderTheDefaultRoot) {
  EXPECT_EQ(Found(), "<nothing>");
  steam_.AddGame(MakeDefaultRoot());
  // The default root is searched even with no registry values, and the path is reported with
  // backslashes.
  EXPECT_EQ(Found(), "C:\\Program Files (x86)\\Steam\\steamapps\\common\\The Sims Legacy Collection");
}

TEST_F(SteamRegistry, FoldersWithNonAsciiNames) {
  // The folder names carry non-ASCII UTF-8 bytes, which must survive the registry value and the
  // library file.
  const auto root = Under(scratch_.path(), "Spiele \xC3\x84/Steam");
  const auto library = Under(scratch_.path(), "Spiele \xC3\x84/Bibliothek \xE2\x99\xAB");
  steam_.AddRoot(root, {library});
  const auto expected = steam_.AddGame(library).path();
  ASSERT_TRUE(SetSteamValue(SteamValue::kUserSteamPath, REG_SZ, root.native()));
  EXPECT_EQ(Found(), Utf8Of(expected));
}

}  // namespace
