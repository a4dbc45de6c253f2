// Game folder detection over fake Steam roots and libraries, natively.
#include <gtest/gtest.h>

#include <regex>

#include "installer/fake_steam.h"
#include "installer/fixture_files.h"
#include "installer/src/core/detect/game_folder.h"
#include "installer/src/core/detect/steam_roots.h"
#include "installer/src/core/detect/vdf_scan.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/src/core/install/native/path_probes.h"
#include "installer/test_profiles.h"

namespace {

// The first entry of GameProfiles is the real profile used wherever a test needs one; the odd
// layouts come from the test profiles instead.
const GameProfile& Legacy() { return GameProfiles[0]; }

// The root lists Lib1 then Lib2 in its library file. The root's own common folder also holds the
// game, so finding Lib2's copy shows that every listed library is tried, in order, before the root
// itself.
TEST(DetectGameFolder, LibrariesInFileOrderBeforeTheRootsOwnCommon) {
  ScratchFolder scratch;
  FakeSteam steam;
  const auto root = steam.AddRoot(scratch / "Steam", {scratch / "Lib1", scratch / "Lib2"});
  // A common folder with no game in it must not end the search; detection moves on from Lib1 to
  // Lib2.
  MakeFixtureFolder(scratch / "Lib1/steamapps/common");
  // This copy would be found if the root's own common folder came first; it has to lose to Lib2.
  steam.AddGame(root);
  const FakeGameFolder expected = steam.AddGame(scratch / "Lib2");
  EXPECT_EQ(DetectGameFolderIn(Legacy(), steam.RootTexts()), expected.path());
}

TEST(DetectGameFolder, RootsOwnCommonIsSearchedWhateverTheLibraryList) {
  struct Case {
    const char* name;
    std::string vdf;  // "" for no file
  };
  const std::string listing_other = "\"path\" \"/nowhere\"\n";
  // In each case the library list is absent, unreadable or points only at /nowhere, so the game
  // can be found only by falling back to the root's own steamapps/common.
  const Case cases[] = {
      {"missing", ""},
      {"not UTF-8", listing_other + "\"label\" \"\xC3\x28\"\n"},
      {"2 MiB", listing_other + std::string(2 * 1024 * 1024, ' ')},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    FakeSteam steam;
    const auto root = steam.AddRoot(scratch / "Steam");
    // An empty vdf means the case writes no libraryfolders.vdf at all.
    if (!c.vdf.empty()) WriteFixtureFile(Under(root, "steamapps/libraryfolders.vdf"), c.vdf);
    EXPECT_EQ(DetectGameFolderIn(Legacy(), steam.RootTexts()), steam.AddGame(root).path()) << c.name;
  }
}

TEST(DetectGameFolder, LibraryListOfOneMebibyteIsStillRead) {
  ScratchFolder scratch;
  FakeSteam steam;
  const auto root = steam.AddRoot(scratch / "Steam");
  // The list names one library; the spaces appended below bring the text to exactly 1024 * 1024
  // bytes, and that size must still be parsed.
  std::string vdf = LibraryListText({scratch / "Lib"});
  vdf.append(1024 * 1024 - vdf.size(), ' ');
  WriteFixtureFile(Under(root, "steamapps/libraryfolders.vdf"), vdf);
  EXPECT_EQ(DetectGameFolderIn(Legacy(), steam.RootTexts()), steam.AddGame(scratch / "Lib").path());
}

TEST(DetectGameFolder, LaterRootIsSearchedWhenTheFirstHasNoGame) {
  ScratchFolder scratch;
  FakeSteam steam;
  // The first root has a library but no game anywhere, so detection has to go on to the second
  // root instead of stopping at the first.
  steam.AddRoot(scratch / "Empty", {scratch / "EmptyLib"});
  const auto root = steam.AddRoot(scratch / "Steam");
  EXPECT_EQ(DetectGameFolderIn(Legacy(), steam.RootTexts()), steam.AddGame(root).path());
}

TEST(DetectGameFolder, NoRootsAskNothingAndTheDefaultRootOnlyItself) {
  std::vector<std::string> probes;
  // From here on every path that detection probes is appended to probes, which lets the test check
  // what was asked and not only what was found.
  RecordPathProbes(&probes);
  // With an empty root list, detection returns nothing without touching the file system, as the
  // empty record shows.
  EXPECT_EQ(DetectGameFolderIn(Legacy(), {}), std::nullopt);
  EXPECT_TRUE(probes.empty());

  // No registry natively: the default root alone, which is not here.
  const std::vector<std::string> roots = CollectSteamRoots(ReadSteamRegistryRoots());
  // Natively the registry read yields no values, so CollectSteamRoots leaves only the default root
  // it appends.
  EXPECT_EQ(roots, std::vector<std::string>{std::string(kDefaultSteamRoot)});
  EXPECT_EQ(DetectGameFolderIn(Legacy(), roots), std::nullopt);
  // Recording is switched off before probes is checked and before it goes out of scope, so the
  // recorder never holds a pointer to a vector that no longer exists.
  RecordPathProbes(nullptr);
  ASSERT_FALSE(probes.empty());
  // rfind with position 0 is the starts-with check: every probe must lie under the default root.
  for (const std::string& probe : probes) EXPECT_EQ(probe.rfind(kDefaultSteamRoot, 0), 0u) << probe;
}

TEST(ValidateGameFolder, MarkersDecideAndRequiredFilesAreLeftToTheInstall) {
  ScratchFolder scratch;
  // With ui_text false, GameData/UIText.iff is left out, so the folder has its markers but lacks a
  // required file.
  const FakeGameFolder game(scratch / "Game", /*ui_text=*/false);
  // Validation looks only at the markers; the missing required file does not reject the folder.
  EXPECT_EQ(ValidateGameFolder(Legacy(), game.path()), game.path());
  // FirstMissingRequired reports the message of the first required entry that is absent, here the
  // first one listed.
  EXPECT_EQ(FirstMissingRequired(Legacy().required_files, game.path()),
            std::string(Legacy().required_files[0].message));
  EXPECT_TRUE(GameFileExists("Sims.exe", game.path()));
  EXPECT_FALSE(GameFileExists(Legacy().mod_library, game.path()));

  WriteFixtureFile(game / "GameData/UIText.iff", "IFF");
  EXPECT_EQ(FirstMissingRequired(Legacy().required_files, game.path()), std::nullopt);
  // The scratch folder holds the game only one level down in Game, and the legacy profile does not
  // look into subfolders, so it is rejected.
  EXPECT_EQ(ValidateGameFolder(Legacy(), scratch.path()), std::nullopt);
}

TEST(ValidateGameFolder, SubfolderRowTakesTheFolderAboveOrTheSubfolderItself) {
  ScratchFolder scratch;
  const auto above = scratch / "Picked";
  // The game files sit in Picked/Game/Bin; Picked is the folder above that a user might choose.
  const FakeGameFolder game(Under(above, "Game/Bin"));
  EXPECT_EQ(ValidateGameFolder(kSubfolderTestProfile, above), game.path());
  EXPECT_EQ(ValidateGameFolder(kSubfolderTestProfile, game.path()), game.path());
  // Beneath scratch there is no Game/Bin, only Picked/Game/Bin, so the subfolder is looked for
  // only directly under the chosen folder.
  EXPECT_EQ(ValidateGameFolder(kSubfolderTestProfile, scratch.path()), std::nullopt);
  // The legacy profile has no subfolder row, so the folder above is not accepted for it.
  EXPECT_EQ(ValidateGameFolder(Legacy(), above), std::nullopt);
}

TEST(ValidateGameFolder, AnyOneOfSeveralMarkersIsEnough) {
  ScratchFolder scratch;
  // Only Launcher.exe is written; the profile's other marker is absent.
  WriteFixtureFile(scratch / "Launcher.exe", "MZ");
  EXPECT_EQ(ValidateGameFolder(kTwoMarkerTestProfile, scratch.path()), scratch.path());
  EXPECT_TRUE(MarkersPresent(kTwoMarkerTestProfile.marker_files, scratch.path()));
  // An empty marker list never counts as present.
  EXPECT_FALSE(MarkersPresent(ConstList<std::string_view>(), scratch.path()));
}

TEST(SteamRoots, SameRootComparesComponents) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // The cases show the rules. Forward and back slashes are the same, and repeated or trailing
  // separators are ignored. The drive letter's case is ignored, but the case of every other
  // component is not. A leading double separator makes a different path, and a root is not the
  // same as a folder inside it.
  const Case cases[] = {
      {"c:/program files (x86)/steam", "C:\\Program Files (x86)\\Steam", false},
      {"C:\\Steam\\", "c:\\Steam", true},
      {"C:\\Steam", "C:\\steam", false},
      {"C:/Steam//steamapps", "C:\\Steam\\steamapps\\\\", true},
      {"C:\\Steam", "D:\\Steam", false},
      {"\\\\server\\Steam", "server\\Steam", false},
      {"C:\\Steam", "C:\\Steam\\Lib", false},
      {"/home/u/.steam", "/home/u/.steam/", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameSteamRoot(c.a, c.b), c.same) << c.a << " vs " << c.b;
    // Each pair is checked both ways, so the comparison has to be symmetric.
    EXPECT_EQ(SameSteamRoot(c.b, c.a), c.same) << c.b << " vs " << c.a;
  }
}

TEST(SteamRoots, RegistryOrderWithoutRepeatsAndTheDefaultLast) {
  // The empty value is dropped. d:/Steam/ repeats D:\Steam and is dropped, and the first spelling
  // is kept. The lower-case Program Files path differs from the default in component case, so the
  // default is still appended last.
  const std::vector<std::string> values = {"D:\\Steam", "", "d:/Steam/", "c:/program files (x86)/steam"};
  const std::vector<std::string> expected = {"D:\\Steam", "c:/program files (x86)/steam",
                                             std::string(kDefaultSteamRoot)};
  EXPECT_EQ(CollectSteamRoots(values), expected);
  // This value is the same root as kDefaultSteamRoot, so it stands in for the default and no
  // second entry is added.
  EXPECT_EQ(CollectSteamRoots({"C:\\Program Files (x86)\\Steam\\"}),
            std::vector<std::string>{"C:\\Program Files (x86)\\Steam\\"});
}

TEST(VdfScan, MatchesAndBackslashPairs) {
  struct Case {
    std::string text;
    std::vector<std::string> libraries;
  };
  // A match is the word path in quotes, then whitespace, then a non-empty quoted value; each pair
  // of backslashes then becomes one. Four backslashes give two, and three give two because the
  // unpaired one is kept. A closing quote cannot also open the next path. An empty or unclosed
  // value yields nothing, and PATH and paths do not match.
  const Case cases[] = {
      {"\"path\"\t\"D:\\\\\\\\Lib\"", {"D:\\\\Lib"}},
      {"\"path\"\t\t\"D:\\\\SteamLibrary\"", {"D:\\SteamLibrary"}},
      {"\"path\"\"path\" \"x\"", {"x"}},
      {"\"path\" \"x\"path\" \"y\"", {"x"}},  // a match's closing quote starts no other
      {"\"path\" \"\" \"path\" \"y\"", {"y"}},
      {"\"path\" \"unclosed", {}},
      {"\"path\"\n\r\v\f \"a\"\"path\" \"b\"", {"a", "b"}},
      {"\"path\" \"3\\\\\\\"", {"3\\\\"}},
      {"\"PATH\" \"x\" \"paths\" \"y\"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LibraryPathsFromVdf(c.text), c.libraries) << c.text;
}

TEST(VdfScan, AgreesWithStdRegexOnTrickyTexts) {
  // The pattern is the reference the scanner has to agree with: at least one whitespace character,
  // then one or more characters that are not quotes.
  const std::regex pattern("\"path\"\\s+\"([^\"]+)\"");
  const std::string texts[] = {
      "\"path\"\"path\"  \"x\"\"path\" \"y\"",
      "\"\"path\" \"a\"",
      "\"path\" \"a\nb\" \"path\"",
      std::string("\"path\" \"\0x\"", 11),
      "x\"path\" \xA0\"no\" \"path\" \"\xC3\xA4\"",
  };
  for (const std::string& text : texts) {
    std::vector<std::string> expected;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
      // Group 1 is the quoted value without its quotes, the same span that ScanVdfPaths returns as
      // a string_view.
      expected.push_back((*it)[1].str());
    }
    std::vector<std::string> scanned;
    for (std::string_view group : ScanVdfPaths(text)) scanned.emplace_back(group);
    EXPECT_EQ(scanned, expected) << text;
  }
}

TEST(VdfScan, LongRunWithoutQuotesIsScanned) {
  // Past what std::regex could take: it recurses per character and overflows.
  const std::string text = "\"path\" \"" + std::string(4 * 1024 * 1024, 'a') + "\"";
  const std::vector<std::string_view> groups = ScanVdfPaths(text);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].size(), 4u * 1024 * 1024);
  // Without the closing quote, the same long run yields no group.
  EXPECT_TRUE(ScanVdfPaths("\"path\" \"" + std::string(4 * 1024 * 1024, 'a')).empty());
}

}  // namespace
