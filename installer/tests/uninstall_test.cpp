// Uninstall over fake game folders, natively.
#include <gtest/gtest.h>

#include <map>

#include "installer/fake_game_folder.h"
#include "installer/fixture_files.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/src/core/install/uninstall.h"
#include "installer/test_profiles.h"

namespace {

using Lines = std::vector<std::string>;

// Returns the first entry of GameProfiles. The proxy-file cases use kProxyTestProfile instead.
const GameProfile& Legacy() { return GameProfiles[0]; }

// Every path under the folder with its bytes, links listed as such.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  // The iterator does not enter linked folders by default. is_symlink is checked first because
  // is_regular_file would follow the link, so a link is recorded but never read through.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = Utf8Of(entry.path().lexically_relative(folder));
    if (entry.is_symlink()) files[name] = "<link>";
    else if (entry.is_regular_file()) files[name] = ReadFixtureFile(entry.path());
    else files[name] = "<folder>";
  }
  return files;
}

TEST(UninstallMod, RemovesWhatTheProfileNames) {
  const std::string kept_bytes = "MZ the loader another mod had there";
  struct Case {
    const char* name;
    bool read_only;
    const char* loader;  // "ours", "foreign" (another product's) or nullptr (none)
    bool mod_folder;
    bool kept;  // another product's loader kept beside ours by an install
    Lines removed;
    std::string loader_after;  // version.dll afterwards
  };
  // Each case sets up the loader and the mod folder, then compares the lines UninstallMod returns,
  // in order, and what version.dll holds afterwards. "<missing>" is what ReadFixtureFile gives for
  // an absent file.
  const Case cases[] = {
      {"mod installed", false, "ours", true, false, {"version.dll", "Kestrune/"}, "<missing>"},
      {"read-only files", true, "ours", true, false, {"version.dll", "Kestrune/"}, "<missing>"},
      {"foreign loader", false, "foreign", true, false, {"Kestrune/"}, std::string(kForeignLoaderBytes)},
      {"our loader alone", false, "ours", false, false, {"version.dll"}, "<missing>"},
      {"kept beside ours", false, "ours", true, true, {"version.dll (the earlier one restored)", "Kestrune/"}, kept_bytes},
      {"kept, ours gone", false, nullptr, true, true, {"version.dll (the earlier one restored)", "Kestrune/"}, kept_bytes},
      {"kept, a foreign loader in place", false, "foreign", true, true, {"Kestrune/"}, std::string(kForeignLoaderBytes)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const FakeGameFolder game(scratch / "Game");
    // Every case starts from a full install, read-only if the case says so, and is then changed
    // into the state it names.
    game.InstallMod({kKestruneLoaderMarker, c.read_only});
    // A null loader means none, so our version.dll is removed before the uninstall runs.
    const std::string loader = c.loader != nullptr ? c.loader : "";
    if (loader == "foreign") game.PutForeignLoader();
    if (loader.empty()) std::filesystem::remove(game / "version.dll");
    if (!c.mod_folder) std::filesystem::remove_all(game / "Kestrune");
    // The .kestrune-kept file stands for another product's loader that an install set aside. When
    // ours is in place or gone, its bytes end up in version.dll; when a foreign loader is in
    // place, the kept file and the foreign loader both stay.
    if (c.kept) WriteFixtureFile(game / "version.dll.kestrune-kept", kept_bytes);
    EXPECT_EQ(UninstallMod(Legacy(), game.path()), c.removed);
    EXPECT_EQ(ReadFixtureFile(game / "version.dll"), c.loader_after);
    // A kept file stays only while another product's loader is in place.
    EXPECT_EQ(FixtureExists(game / "version.dll.kestrune-kept"), c.kept && loader == "foreign");
    // Whatever the loader case, the mod folder is gone and the game's own files are untouched.
    EXPECT_FALSE(FixtureExists(game / "Kestrune"));
    EXPECT_EQ(ReadFixtureFile(game / "Sims.exe"), kFakeGameBytes);
    EXPECT_TRUE(FixtureExists(game / "GameData/UIText.iff"));
  }
}

TEST(UninstallMod, NothingInstalledChangesNothing) {
  ScratchFolder scratch;
  // A fake game with no mod installed: the uninstall returns no lines and the folder tree,
  // compared byte for byte, does not change.
  FakeGameFolder game(scratch.path());
  const auto before = Snapshot(scratch.path());
  EXPECT_EQ(UninstallMod(Legacy(), scratch.path()), Lines{});
  EXPECT_EQ(Snapshot(scratch.path()), before);
}

TEST(UninstallMod, LinksAreRemovedNotFollowed) {
  ScratchFolder scratch;
  const auto outside = scratch / "Outside";
  // The files under Outside act as a canary: if removal followed a link, they would vanish.
  WriteFixtureFile(Under(outside, "precious.txt"), "keep me");
  WriteFixtureFile(Under(outside, "deeper/also.dll"), "keep me too");
  const auto outside_before = Snapshot(outside);

  // A link inside the mod folder to a folder outside it.
  const FakeGameFolder game(scratch / "Game");
  game.InstallMod();
  // The link points from inside the mod folder to Outside. The uninstall removes the link and the
  // folder, and Outside's snapshot stays the same.
  ASSERT_TRUE(MakeLink(game / "Kestrune/run/outside", outside));
  EXPECT_EQ(UninstallMod(Legacy(), game.path()), (Lines{"version.dll", "Kestrune/"}));
  EXPECT_FALSE(FixtureExists(game / "Kestrune"));
  EXPECT_EQ(Snapshot(outside), outside_before);

  // The mod folder itself a link to a folder outside: natively the link goes.
  game.InstallMod();
  std::filesystem::remove_all(game / "Kestrune");
  WriteFixtureFile(Under(outside, "Kestrune.dll"), "the mod library elsewhere");
  const auto linked_before = Snapshot(outside);
  ASSERT_TRUE(MakeLink(game / "Kestrune", outside));
  EXPECT_EQ(UninstallMod(Legacy(), game.path()), (Lines{"version.dll", "Kestrune/"}));
  EXPECT_FALSE(FixtureExists(game / "Kestrune"));
  EXPECT_EQ(Snapshot(outside), linked_before);
}

TEST(UninstallMod, ProxyRestoreNeverLosesTheGamesFile) {
  const std::string game_bytes = "MZ the game's own binkw32.dll, large enough";
  const std::string mod_bytes = "MZ " + std::string(kTestProxyMarker) + " the mod's build";
  struct Case {
    const char* name;
    const char* game_file;  // nullptr: missing
    const char* kept_file;  // nullptr: missing
    const char* first_line;
    const char* game_after;  // nullptr: missing
    bool kept_after;
  };
  // The marker in binkw32.dll tells the mod's build apart from the game's, and binkw32_game.dll
  // holds the game's copy. With the marker and the copy, the copy is restored; with the marker but
  // no copy, the mod's file stays and the line asks to verify the game files; without the marker,
  // only the copy is removed; with neither file, no extra line appears.
  const Case cases[] = {
      {"marker, kept present", "mod", "game", "binkw32.dll (original restored)", "game", false},
      {"marker, kept missing", "mod", nullptr,
       "binkw32.dll NOT restored (binkw32_game.dll is missing: verify the game files in Steam)", "mod", false},
      {"no marker, kept present", "game", "game", "binkw32_game.dll", "game", false},
      {"game file missing, kept present", nullptr, "game", "binkw32.dll (original restored)", "game", false},
      {"game file missing, kept missing", nullptr, nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    const auto game = scratch.path();
    FakeGameFolder(game).InstallMod();
    // Maps a case's "mod" to the mod's bytes; any other text, "game" included, gives the game's
    // bytes.
    auto bytes = [&](const char* which) { return std::string(which) == "mod" ? mod_bytes : game_bytes; };
    if (c.game_file) WriteFixtureFile(game / "binkw32.dll", bytes(c.game_file));
    if (c.kept_file) WriteFixtureFile(game / "binkw32_game.dll", bytes(c.kept_file));
    Lines expected = {"version.dll", "Kestrune/"};
    // The proxy line, when there is one, comes before the loader and mod folder lines.
    if (c.first_line) expected.insert(expected.begin(), c.first_line);
    EXPECT_EQ(UninstallMod(kProxyTestProfile, game), expected) << c.name;
    EXPECT_EQ(ReadFixtureFile(game / "binkw32.dll"), c.game_after ? bytes(c.game_after) : "<missing>") << c.name;
    EXPECT_EQ(FixtureExists(game / "binkw32_game.dll"), c.kept_after) << c.name;
    EXPECT_FALSE(FixtureExists(game / "Kestrune")) << c.name;
  }
}

TEST(UninstallMod, UnreadableGameFileKeepsBothFiles) {
  ScratchFolder scratch;
  const auto game = scratch.path();
  FakeGameFolder(game).InstallMod();
  // A folder named binkw32.dll exists but cannot be read as a file, so the uninstall cannot tell
  // whose build it is.
  MakeFixtureFolder(game / "binkw32.dll");  // exists, but reads fail
  WriteFixtureFile(game / "binkw32_game.dll", "the game's own");
  const Lines removed = UninstallMod(kProxyTestProfile, game);
  // The refusal line comes first, followed by the loader and mod folder lines. Both binkw32
  // entries are left as they were.
  ASSERT_EQ(removed.size(), 3u);
  EXPECT_EQ(removed[0].rfind("binkw32.dll NOT restored (Failed to read " + Utf8Of(game / "binkw32.dll") + ": ", 0), 0u)
      << removed[0];
  // The message ends with the OS error code and advice to close the game and uninstall again.
  EXPECT_NE(removed[0].find("(os error 21); close the game and uninstall again)"), std::string::npos) << removed[0];
  EXPECT_EQ(ReadFixtureFile(game / "binkw32_game.dll"), "the game's own");
  EXPECT_TRUE(FixtureExists(game / "binkw32.dll"));
}

}  // namespace
