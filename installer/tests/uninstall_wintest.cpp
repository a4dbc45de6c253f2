// Uninstall, the file layer and the marker of the built loader under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include "installer/fake_game_folder.h"
#include "installer/fixture_files.h"
#include "installer/src/core/install/conflict_checks.h"
#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/src/core/install/installed_version.h"
#include "installer/src/core/install/uninstall.h"
#include "installer/src/core/proxy/file_marker.h"
#include "installer/test_profiles.h"
#include "installer/win_fixtures.h"
#include "win/temp_folder.h"

namespace {

using Lines = std::vector<std::string>;

const GameProfile& Legacy() { return GameProfiles[0]; }

// Returns the raw Win32 attribute bits of a path, so the tests can check flags such as read-only
// directly.
DWORD Attributes(const std::filesystem::path& path) { return GetFileAttributesW(path.c_str()); }

TEST(UninstallUnderWine, ReadOnlyFilesAndLoaderAreDeleted) {
  ScratchFolder scratch;
  FakeGameFolder(scratch.path()).InstallMod({kKestruneLoaderMarker, /*read_only=*/true});
  // Both the loader and a file deep inside the mod folder are confirmed read-only first, so the
  // result shows that read-only files do not stop the uninstall.
  ASSERT_TRUE(Attributes(scratch / "version.dll") & FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(Attributes(scratch / "Kestrune/run/Kestrune_1.dll") & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(UninstallMod(Legacy(), scratch.path()), (Lines{"version.dll", "Kestrune/"}));
  EXPECT_FALSE(FixtureExists(scratch / "version.dll"));
  EXPECT_FALSE(FixtureExists(scratch / "Kestrune"));
  EXPECT_TRUE(FixtureExists(scratch / "Sims.exe"));
}

TEST(UninstallUnderWine, FileInUseStopsTheModFolder) {
  ScratchFolder scratch;
  FakeGameFolder(scratch.path()).InstallMod();
  // As the loader holds its copy of the mod library while the game runs.
  HANDLE held = CreateFileW((scratch / "Kestrune/run/Kestrune_1.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The handle shares only reading, not deletion, so the mod library cannot be removed while it
  // stays open.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // With the library held, version.dll still goes, but the mod folder stays and is left out of the
  // returned lines.
  EXPECT_EQ(UninstallMod(Legacy(), scratch.path()), Lines{"version.dll"});
  EXPECT_TRUE(FixtureExists(scratch / "Kestrune/run/Kestrune_1.dll"));
  CloseHandle(held);
  // A second run after the handle closes lists only the mod folder, since version.dll is already
  // gone.
  EXPECT_EQ(UninstallMod(Legacy(), scratch.path()), Lines{"Kestrune/"});
  EXPECT_FALSE(FixtureExists(scratch / "Kestrune"));
}

TEST(UninstallUnderWine, LinksAreNeverFollowed) {
  // The expectations below follow Wine's behaviour, so the test stops at once anywhere else.
  ASSERT_TRUE(RunningUnderWine());
  ScratchFolder scratch;
  const auto game = scratch / "Game", outside = scratch / "Outside";
  // Every link target holds something: Wine's RemoveDirectoryW follows a link and
  // would remove an empty target.
  WriteFixtureFile(Under(outside, "precious.txt"), "keep me");
  WriteFixtureFile(Under(outside, "deeper/also.dll"), "keep me too");
  FakeGameFolder(game).InstallMod();
  ASSERT_TRUE(MakeLink(Under(game, "Kestrune/run/outside"), outside));
  // 0x410 is FILE_ATTRIBUTE_DIRECTORY combined with FILE_ATTRIBUTE_REPARSE_POINT, which confirms
  // the link is a directory reparse point.
  EXPECT_EQ(Attributes(Under(game, "Kestrune/run/outside")), 0x410u);

  // Under Wine the link cannot be removed, so the mod folder stays unlisted; on
  // Windows the link itself goes and the folder is listed.
  EXPECT_EQ(UninstallMod(Legacy(), game), Lines{"version.dll"});
  // The target's files survive and the link itself stays, but the mod folder's own files beside it
  // are removed.
  EXPECT_EQ(ReadFixtureFile(Under(outside, "precious.txt")), "keep me");
  EXPECT_EQ(ReadFixtureFile(Under(outside, "deeper/also.dll")), "keep me too");
  EXPECT_TRUE(FixtureExists(Under(game, "Kestrune/run/outside")));
  EXPECT_FALSE(FixtureExists(Under(game, "Kestrune/Kestrune.dll")));

  // The mod folder itself a link.
  ScratchFolder second;
  const auto linked_game = second / "Game", elsewhere = second / "Elsewhere";
  FakeGameFolder(linked_game).InstallMod();
  // The installed mod folder is removed first, so a link to Elsewhere can take its name.
  TempFolder::RemoveTree(Under(linked_game, "Kestrune").native());
  WriteFixtureFile(Under(elsewhere, "Kestrune.dll"), "the mod library elsewhere");
  ASSERT_TRUE(MakeLink(Under(linked_game, "Kestrune"), elsewhere));
  // Again the mod folder stays unlisted, and the library inside the link target is untouched.
  EXPECT_EQ(UninstallMod(Legacy(), linked_game), Lines{"version.dll"});
  EXPECT_EQ(ReadFixtureFile(Under(elsewhere, "Kestrune.dll")), "the mod library elsewhere");
}

TEST(UninstallUnderWine, LinkedFolderIsNotSearchedForDlls) {
  ScratchFolder scratch;
  WriteFixtureFile(scratch / "plugins/real.dll", "");
  WriteFixtureFile(scratch / "elsewhere/hidden.dll", "");
  ASSERT_TRUE(MakeLink(scratch / "plugins/linked", scratch / "elsewhere"));
  // One link leads out to another folder and one leads back into plugins itself. Only the real
  // file is returned, so the search neither follows links nor loops.
  ASSERT_TRUE(MakeLink(scratch / "plugins/loop", scratch / "plugins"));
  const std::vector<std::filesystem::path> found = FindDllFilesRecursive(scratch / "plugins");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], scratch / "plugins/real.dll");
}

TEST(UninstallUnderWine, ProxyRestoreCopiesAndMovesTheGamesFile) {
  const std::string game_bytes = "MZ the game's own binkw32.dll";
  const std::string mod_bytes = "MZ " + std::string(kTestProxyMarker) + " the mod's build";
  // Runs once with the mod's build in binkw32.dll and once with no binkw32.dll. In both runs the
  // game's copy ends up in binkw32.dll and binkw32_game.dll is gone.
  for (const bool game_file_present : {true, false}) {
    ScratchFolder scratch;
    FakeGameFolder(scratch.path()).InstallMod();
    if (game_file_present) WriteFixtureFile(scratch / "binkw32.dll", mod_bytes);
    WriteFixtureFile(scratch / "binkw32_game.dll", game_bytes);
    EXPECT_EQ(UninstallMod(kProxyTestProfile, scratch.path()),
              (Lines{"binkw32.dll (original restored)", "version.dll", "Kestrune/"}));
    EXPECT_EQ(ReadFixtureFile(scratch / "binkw32.dll"), game_bytes);
    EXPECT_FALSE(FixtureExists(scratch / "binkw32_game.dll"));
  }
}

TEST(InstallerFilesUnderWine, OsErrorTextIsOneLineWithTheCode) {
  // For each code the text must end with " (os error N)", have message text before it, and contain
  // no line breaks.
  for (int code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_DIR_NOT_EMPTY}) {
    const std::string text = OsErrorText(code);
    const std::string suffix = " (os error " + std::to_string(code) + ")";
    // Longer than the suffix plus one byte, so more than a single character comes before the code.
    ASSERT_GT(text.size(), suffix.size() + 1) << text;
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  }
}

TEST(InstallerFilesUnderWine, VersionFileIsReplacedWhole) {
  ScratchFolder scratch;
  std::string error;
  // Each write replaces the file's text, as the reads after the first and second writes show.
  ASSERT_TRUE(WriteInstalledVersion(Legacy().version_file, scratch.path(), "v1.1.0", &error)) << error;
  EXPECT_EQ(ReadFixtureFile(Under(scratch.path(), Legacy().version_file)), "v1.1.0");
  ASSERT_TRUE(WriteInstalledVersion(Legacy().version_file, scratch.path(), "v1.2.0-beta", &error)) << error;
  EXPECT_EQ(ReadInstalledVersion(Legacy().version_file, scratch.path()), "v1.2.0-beta");

  // A file that cannot be replaced keeps its text, and the message says why.
  HANDLE held = CreateFileW(Under(scratch.path(), Legacy().version_file).c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The open handle shares only reading, so the replacement cannot happen. The write fails with a
  // message and the earlier text remains.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteInstalledVersion(Legacy().version_file, scratch.path(), "v9.9.9", &error));
  CloseHandle(held);
  EXPECT_EQ(error.rfind("Failed to write version: ", 0), 0u) << error;
  EXPECT_EQ(ReadInstalledVersion(Legacy().version_file, scratch.path()), "v1.2.0-beta");
}

TEST(InstallerFilesUnderWine, BuiltLoaderHoldsTheProfilesMarker) {
  // The version.dll in ProgramFolder is the built loader and must contain the profile's marker. An
  // empty error shows the search itself did not fail.
  const MarkerSearch search = FileContainsMarker(ProgramFolder() + L"\\version.dll", Legacy().loader_marker);
  EXPECT_EQ(search.error, "");
  EXPECT_TRUE(search.found);
  // Wine's own version.dll is another product's.
  wchar_t system[MAX_PATH];
  // Fills the buffer with the system folder, where Wine keeps its own version.dll.
  GetSystemDirectoryW(system, MAX_PATH);
  const MarkerSearch other = FileContainsMarker(std::wstring(system) + L"\\version.dll", Legacy().loader_marker);
  EXPECT_EQ(other.error, "");
  EXPECT_FALSE(other.found);
}

}  // namespace
