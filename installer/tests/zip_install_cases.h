// Installing from ZIP archives into fake game folders. Included by the native
// test program and by the Windows one, so that every case runs on both file
// layers.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "installer/fake_game_folder.h"
#include "installer/fixture_files.h"
#include "installer/folder_snapshot.h"
#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/src/core/install/install_files.h"
#include "installer/src/core/install/uninstall.h"
#include "installer/src/core/install/zip_install.h"
#include "installer/src/core/install/zip_reader.h"
#include "installer/test_profiles.h"

namespace zip_cases {

using Files = std::vector<std::string>;

// The first profile, with no zip root, no stale files and no conflict check set here.
inline const GameProfile& Legacy() { return GameProfiles[0]; }

inline std::filesystem::path TestZip(const std::string& name) {
  return std::filesystem::path(KR_TEST_ZIPS) / name;
}

inline std::string TestZipBytes(const std::string& name) {
  std::ifstream in(TestZip(name), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The decoded entries of an archive by name (the last copy of a name wins).
inline std::vector<std::pair<std::string, std::string>> ZipContents(const std::string& zip) {
  const std::string bytes = TestZipBytes(zip);
  ZipArchive archive;
  std::string error;
  std::vector<std::pair<std::string, std::string>> contents;
  if (!OpenZip(bytes, &archive, &error)) return contents;
  for (size_t i = 0; i < archive.entries.size(); ++i) {
    ZipEntryStream stream;
    std::string data;
    if (!OpenZipEntry(archive, i, &stream, &error)) break;
    uint8_t piece[4096];
    ptrdiff_t got;
    while ((got = ReadZipEntry(&stream, piece, sizeof piece, &error)) > 0) data.append(reinterpret_cast<char*>(piece), got);
    contents.emplace_back(archive.entries[i].name, data);
  }
  return contents;
}

// Paths under the folder that carry the staging prefix.
inline Files StagedLeftovers(const std::filesystem::path& folder) {
  Files found;
  for (const auto& [path, digest] : SnapshotFolder(folder)) {
    const std::string leaf = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (leaf.rfind(kStagePrefix, 0) == 0) found.push_back(path);
  }
  return found;
}

// rfind starting at position 0 can only match at the start of the text.
inline bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

class ZipInstall : public ::testing::Test {
 protected:
  // File faults are process-wide, so each test starts and ends with none armed. The temporary
  // FakeGameFolder creates the game files on disk, and they stay after the object is gone.
  void SetUp() override {
    ClearFileFaults();
    FakeGameFolder{game_};
  }
  void TearDown() override { ClearFileFaults(); }

  // A game folder with a played install of the mod in it.
  void InstallOldMod() { FakeGameFolder(game_).InstallMod(); }

  // Installs use the first profile unless a case passes its own.
  InstallResult Install(const std::string& zip, const GameProfile& profile = GameProfiles[0]) {
    return InstallFromZipFile(TestZip(zip), profile, game_);
  }

  // scratch_ is declared first so that game_ can be built inside it.
  ScratchFolder scratch_;
  std::filesystem::path game_ = scratch_ / "Game";
};

// Each fixture stores the same data with a different method or layout. Each install must write a
// file whose bytes equal method_data.bin; zip64.zip and descriptor.zip use other entry names.
TEST_F(ZipInstall, EveryMethodInstallsByteEqual) {
  const std::string expected = TestZipBytes("method_data.bin");
  for (const char* zip : {"method_0.zip", "method_8.zip", "method_9.zip", "method_12.zip", "method_14.zip",
                          "method_93.zip", "method_95.zip", "method_14_no_end_marker.zip", "zip64.zip", "descriptor.zip"}) {
    SCOPED_TRACE(zip);
    const InstallResult result = Install(zip);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.files.front(), std::string(zip) == "zip64.zip" ? "big.bin"
                                    : std::string(zip) == "descriptor.zip" ? "desc.txt" : "data.bin");
    EXPECT_TRUE(ReadFixtureFile(game_ / result.files.front()) == expected);
  }
}

TEST_F(ZipInstall, UnsafeNamesStopBeforeAnythingIsWritten) {
  // Installing the old mod first gives the snapshot files that an early write would change.
  InstallOldMod();
  const FolderSnapshot before = SnapshotFolder(game_);
  struct Case {
    const char* zip;
    std::string name;
  };
  const Case cases[] = {
      {"unsafe_dotdot.zip", "../x"},          {"unsafe_slash.zip", "/x"},
      {"unsafe_backslash.zip", "\\x"},        {"unsafe_drive.zip", "C:x"},
      {"unsafe_dot.zip", "./x"},              {"unsafe_inner_dotdot.zip", "a/../b"},
      {"unsafe_inner_dotdot_back.zip", "a\\..\\b"}, {"unsafe_share.zip", "\\\\s\\h\\x"},
      {"unsafe_stream.zip", "x.dll:s"},       {"unsafe_device.zip", "NUL.txt"},
      {"unsafe_trailing_dot.zip", "Kestrune./x"}, {"unsafe_tab.zip", "a\tb"},
      {"unsafe_utf8.zip", "bad\xEF\xBF\xBD.txt"},
      {"unsafe_stage.zip", ".kestrune-install-part-0"},
      {"unsafe_stage_inner.zip", "Kestrune/.Kestrune-Install-old-1/x"},
      {"unsafe_kept.zip", "version.dll.kestrune-kept"},
  };
  // Every name is reported as written in the archive, and the folder stays equal to the snapshot,
  // so names are checked before anything is written. The kept-loader name is refused as an entry
  // too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    const InstallResult result = Install(c.zip);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Unsafe path in zip: " + c.name);
    EXPECT_EQ(SnapshotFolder(game_), before);
  }
}

// Empty and "." components are dropped when writing, so a//b lands at a/b. result.files still
// lists each name as the archive spells it.
TEST_F(ZipInstall, EmptyAndDotComponentsAreDroppedButListedAsNamed) {
  const InstallResult result = Install("normalized.zip");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.files, (Files{"a//b", "x/./y"}));
  EXPECT_EQ(ReadFixtureFile(game_ / "a" / "b"), "ab\n");
  EXPECT_EQ(ReadFixtureFile(game_ / "x" / "y"), "xy\n");
}

// Each case fails at a different stage, from opening the archive to writing an entry that is
// longer than declared, and every one of them leaves the old install untouched. With a profile
// that has no zip root, the empty-archive message names 'the zip root'.
TEST_F(ZipInstall, EntriesThatCannotBeReadChangeNothing) {
  InstallOldMod();
  const FolderSnapshot before = SnapshotFolder(game_);
  struct Case {
    const char* zip;
    std::string error;
  };
  const Case cases[] = {
      {"symlink.zip", "Failed to read zip entry: link is a link or another special file, not a regular file"},
      {"windows_link.zip", "Failed to read zip entry: link is a link or another special file, not a regular file"},
      {"encrypted.zip", "Failed to read zip entry: the entry needs a password"},
      {"method99.zip", "Failed to read zip entry: compression method 99 is not supported"},
      {"local_name.zip", "Failed to read zip entry: the entry's local header names another file"},
      {"longer.zip", "Failed to write file long.txt: the entry holds more data than it declares"},
      {"overlap.zip", "Failed to open zip: entries of the archive overlap"},
      {"not_a_zip.zip", "Failed to open zip: no end of central directory record (not a zip archive, or truncated)"},
      {"truncated.zip", "Failed to open zip: no end of central directory record (not a zip archive, or truncated)"},
      {"folders_only.zip", "The zip contained no files to install (expected entries under 'the zip root')."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    const InstallResult result = Install(c.zip);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(SnapshotFolder(game_), before);
  }
}

// three.txt is changed after the good install, so a damaged entry that replaced it would show in
// the snapshot; the folder stays exactly as it was.
TEST_F(ZipInstall, BadCrcKeepsTheInstalledMod) {
  InstallOldMod();
  ASSERT_TRUE(Install("five_good.zip").ok);
  WriteFixtureFile(game_ / "Kestrune" / "three.txt", "installed before\n");
  const FolderSnapshot before = SnapshotFolder(game_);
  const InstallResult result = Install("five_bad_crc.zip");
  EXPECT_EQ(result.error, "Failed to write file Kestrune/three.txt: CRC-32 mismatch: the entry's data is damaged");
  EXPECT_EQ(SnapshotFolder(game_), before);
}

// Only entries under "mod/" are installed, with the prefix cut, so mod/sub/c.txt lands at
// sub/c.txt. Entries outside the root, such as other or modx.txt, are not written, and a root that
// matches nothing gives an error naming that root.
TEST_F(ZipInstall, ZipRootSelectsAndCutsEntries) {
  GameProfile rooted = Legacy();
  rooted.zip_root = "mod/";
  const InstallResult result = Install("rooted.zip", rooted);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.files, (Files{"a.txt", "sub/c.txt"}));
  EXPECT_EQ(ReadFixtureFile(game_ / "sub" / "c.txt"), "c\n");
  EXPECT_FALSE(FixtureExists(game_ / "mod"));
  EXPECT_FALSE(FixtureExists(game_ / "other"));
  EXPECT_FALSE(FixtureExists(game_ / "modx.txt"));
  rooted.zip_root = "nothing/";
  EXPECT_EQ(Install("rooted.zip", rooted).error,
            "The zip contained no files to install (expected entries under 'nothing/').");
}

// The name is listed once per entry, and the file ends up with the second entry's bytes, with no
// staged copy left behind.
TEST_F(ZipInstall, DuplicateEntryIsListedTwiceAndTheLastCopyWins) {
  const InstallResult result = Install("duplicate.zip");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.files, (Files{"a.txt", "b.txt", "a.txt"}));
  EXPECT_EQ(ReadFixtureFile(game_ / "a.txt"), "second copy\n");
  EXPECT_TRUE(StagedLeftovers(game_).empty());
}

// The second round installs over the first. Both rounds list the 53 entries in archive order, with
// version.dll first, and write each entry's bytes.
TEST_F(ZipInstall, ReleaseInstallsTheSameListTwice) {
  const auto contents = ZipContents("release.zip");
  ASSERT_EQ(contents.size(), 53u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const InstallResult result = Install("release.zip");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.files.size(), 53u);
    EXPECT_EQ(result.files.front(), "version.dll");
    for (size_t i = 0; i < contents.size(); ++i) {
      EXPECT_EQ(result.files[i], contents[i].first);
      EXPECT_TRUE(ReadFixtureFile(Under(game_, contents[i].first)) == contents[i].second) << contents[i].first;
    }
    EXPECT_TRUE(StagedLeftovers(game_).empty());
  }
}

// Each case gets its own scratch folder, so what blocks one case cannot affect the others. A
// folder at a file's place stops file creation, and a file where Kestrune or Kestrune/sub must go
// stops folder creation; the error carries the OS code, and nothing changes.
TEST_F(ZipInstall, TargetsInTheWayStopTheCheck) {
  struct Case {
    const char* in_the_way;  // a folder at a target, or a file where a parent folder goes
    bool folder;
    std::string error_start;
  };
  const Case cases[] = {
      {"one.txt", true, "Failed to create file one.txt: "},
      {"Kestrune", false, "Failed to create parent dir: "},
      {"Kestrune/sub", false, "Failed to create parent dir: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in_the_way);
    ScratchFolder scratch;
    const auto game = scratch / "Game";
    FakeGameFolder{game};
    if (c.folder) {
      MakeFixtureFolder(Under(game, c.in_the_way));
    } else {
      WriteFixtureFile(Under(game, c.in_the_way), "a file\n");
    }
    const FolderSnapshot before = SnapshotFolder(game);
    const InstallResult result = InstallFromZipFile(TestZip("five_good.zip"), Legacy(), game);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(StartsWith(result.error, c.error_start)) << result.error;
    EXPECT_NE(result.error.find("(os error "), std::string::npos) << result.error;
    EXPECT_EQ(SnapshotFolder(game), before);
  }
}

// SetFileFault(kind, n) arms a failure for the n-th operation of that kind, so n rises until an
// install succeeds. The number of failed runs then equals the number of such operations: seven
// creates for a fresh install, five files plus the two folders it makes. Every failed run must
// leave the folder as it was and leave no staged names. The limit of 50 stops a loop that never
// succeeds.
TEST_F(ZipInstall, FaultAtEachStepUndoesTheInstall) {
  struct Case {
    const char* name;
    bool reinstall;
    FileFault fault;
    int expected_faults;  // how many operations of the kind the install makes
    std::string error_start;
  };
  // five_good.zip: five files, two of them in folders the fresh install makes.
  const Case cases[] = {
      {"reinstall, create", true, FileFault::kCreate, 5, "Failed to create file "},
      {"reinstall, write", true, FileFault::kWrite, 5, "Failed to write file "},
      {"reinstall, rename", true, FileFault::kRename, 10, "Failed to create file "},
      {"fresh, create", false, FileFault::kCreate, 7, "Failed to create "},
      {"fresh, rename", false, FileFault::kRename, 5, "Failed to create file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const auto game = scratch / "Game";
    FakeGameFolder{game};
    if (c.reinstall) {
      ASSERT_TRUE(InstallFromZipFile(TestZip("five_good.zip"), Legacy(), game).ok);
      // Overwriting each installed file with "old ..." makes the snapshot differ from the archive,
      // so any file left half replaced after a fault would show.
      for (const char* file : {"one.txt", "Kestrune/two.txt", "Kestrune/three.txt", "Kestrune/sub/four.txt", "five.txt"})
        WriteFixtureFile(Under(game, file), std::string("old ") + file);
    }
    const FolderSnapshot before = SnapshotFolder(game);
    int failures = 0;
    for (int n = 1; n < 50; ++n) {
      SetFileFault(c.fault, n);
      const InstallResult result = InstallFromZipFile(TestZip("five_good.zip"), Legacy(), game);
      ClearFileFaults();
      if (result.ok) break;
      ++failures;
      EXPECT_TRUE(StartsWith(result.error, c.error_start)) << n << ": " << result.error;
      EXPECT_EQ(SnapshotFolder(game), before) << n;
      EXPECT_TRUE(StagedLeftovers(game).empty()) << n;
    }
    EXPECT_EQ(failures, c.expected_faults);
    // Index 2 is the third entry of five_good.zip, which the final successful run must have
    // written to Kestrune/three.txt.
    EXPECT_EQ(ReadFixtureFile(game / "Kestrune" / "three.txt"), ZipContents("five_good.zip")[2].second);
  }
}

// Another mod's version.dll is kept beside ours and comes back with uninstall; a
// kept copy already there goes only when it is ours or the same bytes.
TEST_F(ZipInstall, ForeignLoaderIsKeptAndComesBackOnUninstall) {
  const std::string foreign(kForeignLoaderBytes);
  // Because this copy contains the mod's marker, it counts as the mod's own older kept copy.
  const std::string ours_kept = "MZ an old copy of " + std::string(kKestruneLoaderMarker);
  struct Case {
    const char* name;
    const char* loader;  // nullptr: none; "ours": our loader
    std::string kept;    // empty: none
    std::string error;   // empty: installs
  };
  const Case cases[] = {
      {"foreign loader", "foreign", "", ""},
      {"foreign loader, our old copy kept", "foreign", ours_kept, ""},
      {"foreign loader, the same bytes kept", "foreign", foreign, ""},
      {"foreign loader, another one kept", "foreign", "MZ a third product's loader",
       "version.dll is another program's, and version.dll.kestrune-kept already holds a different one. Move one "
       "of them out of the game folder, then try again."},
      {"our loader", "ours", "", ""},
      {"no loader", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const FakeGameFolder game(scratch / "Game");
    if (c.loader != nullptr && std::string(c.loader) == "ours") game.InstallMod();
    if (c.loader != nullptr && std::string(c.loader) == "foreign") game.PutForeignLoader();
    // The kept copy is written before the install to cover the case where the kept name is already
    // taken.
    if (!c.kept.empty()) WriteFixtureFile(game / "version.dll.kestrune-kept", c.kept);
    const std::string loader_before = ReadFixtureFile(game / "version.dll");
    const FolderSnapshot before = SnapshotFolder(game.path());

    const InstallResult result = InstallFromZipFile(TestZip("release.zip"), Legacy(), game.path());
    if (!c.error.empty()) {
      EXPECT_EQ(result.error, c.error);
      EXPECT_EQ(SnapshotFolder(game.path()), before);
      continue;
    }
    ASSERT_TRUE(result.ok) << result.error;
    const bool keeps = c.loader != nullptr && std::string(c.loader) == "foreign";
    EXPECT_EQ(result.notes, keeps ? Files{"kept the existing version.dll as version.dll.kestrune-kept"} : Files());
    // When a foreign loader is kept, the kept file ends up holding its bytes, whatever was there
    // before. Otherwise the kept file keeps the case's content, or is missing when there was none,
    // as read back as "<missing>".
    EXPECT_EQ(ReadFixtureFile(game / "version.dll.kestrune-kept"), keeps ? foreign : c.kept.empty() ? "<missing>" : c.kept);
    EXPECT_NE(ReadFixtureFile(game / "version.dll").find(kKestruneLoaderMarker), std::string::npos);
    EXPECT_TRUE(StagedLeftovers(game.path()).empty());

    // Uninstall puts the kept loader back as version.dll when there was one, removes version.dll
    // otherwise, and leaves no kept file in any case.
    const Files removed = UninstallMod(Legacy(), game.path());
    const Files expected_removed = keeps ? Files{"version.dll (the earlier one restored)", "Kestrune/"}
                                         : Files{"version.dll", "Kestrune/"};
    EXPECT_EQ(removed, expected_removed);
    EXPECT_EQ(ReadFixtureFile(game / "version.dll"), keeps ? loader_before : "<missing>");
    EXPECT_FALSE(FixtureExists(game / "version.dll.kestrune-kept"));
  }
}

// A failure anywhere in an install that keeps another product's loader (over our
// older kept copy) puts both files back as they were.
TEST_F(ZipInstall, FaultWhileKeepingTheForeignLoaderUndoesIt) {
  // Each fault kind is armed at every step up to 19 until an install succeeds. Every failure must
  // restore both the foreign loader and the older kept copy, and at least one fault must have hit.
  for (const FileFault fault : {FileFault::kCreate, FileFault::kWrite, FileFault::kRename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    ScratchFolder scratch;
    const FakeGameFolder game(scratch / "Game");
    game.PutForeignLoader();
    WriteFixtureFile(game / "version.dll.kestrune-kept", "MZ an old copy of " + std::string(kKestruneLoaderMarker));
    const FolderSnapshot before = SnapshotFolder(game.path());
    int failures = 0;
    for (int n = 1; n < 20; ++n) {
      SetFileFault(fault, n);
      const InstallResult result = InstallFromZipFile(TestZip("loader_release.zip"), Legacy(), game.path());
      ClearFileFaults();
      if (result.ok) break;
      ++failures;
      EXPECT_EQ(SnapshotFolder(game.path()), before) << n << ": " << result.error;
    }
    EXPECT_GT(failures, 0);
    // After the successful run, the foreign loader has replaced the older kept copy under the kept
    // name.
    EXPECT_EQ(ReadFixtureFile(game / "version.dll.kestrune-kept"), kForeignLoaderBytes);
    EXPECT_TRUE(StagedLeftovers(game.path()).empty());
  }
}

TEST_F(ZipInstall, LeftoversOfAnInterruptedInstallAreRemoved) {
  // Staged names are built from kStagePrefix, so these two files look like leftovers of an install
  // that stopped part way, both in the game folder and in Kestrune.
  const std::string leftover = std::string(kStagePrefix) + "part-7";
  WriteFixtureFile(Under(game_, leftover), "half\n");
  WriteFixtureFile(Under(game_, "Kestrune/" + leftover), "half\n");
  ASSERT_TRUE(Install("five_good.zip").ok);
  EXPECT_TRUE(StagedLeftovers(game_).empty());
}

TEST_F(ZipInstall, StaleFilesGoAfterASuccessOnly) {
  // The array is static, so the stale file list the profile refers to outlives the profile.
  static constexpr std::string_view kStale[] = {"old_loader.dll", "Kestrune/gone.txt"};
  GameProfile profile = Legacy();
  profile.stale_files = kStale;
  WriteFixtureFile(game_ / "old_loader.dll", "old\n");
  // A failed install leaves the stale file in place; only the successful install below deletes it.
  EXPECT_FALSE(Install("not_a_zip.zip", profile).ok);
  EXPECT_TRUE(FixtureExists(game_ / "old_loader.dll"));
  ASSERT_TRUE(Install("five_good.zip", profile).ok);
  EXPECT_FALSE(FixtureExists(game_ / "old_loader.dll"));
}

TEST_F(ZipInstall, ConflictCheckRefusesFirst) {
  GameProfile profile = Legacy();
  // The check's message is returned as the install error, word for word, and nothing is written.
  profile.conflict_check = [](const std::filesystem::path&) -> std::optional<std::string> {
    return std::string("Not installing yet:\nanother loader");
  };
  const FolderSnapshot before = SnapshotFolder(game_);
  EXPECT_EQ(Install("five_good.zip", profile).error, "Not installing yet:\nanother loader");
  EXPECT_EQ(SnapshotFolder(game_), before);
}

TEST_F(ZipInstall, MissingOrOversizedZipFileIsAReadFailure) {
  const InstallResult result = InstallFromZipFile(scratch_ / "none.zip", Legacy(), game_);
  EXPECT_TRUE(StartsWith(result.error, "Failed to read zip: ")) << result.error;
  EXPECT_NE(result.error.find("(os error "), std::string::npos);
  // A sparse file just over the limit: refused before anything is read.
  WriteFixtureFile(scratch_ / "huge.zip", "PK");
  std::filesystem::resize_file(scratch_ / "huge.zip", kMaxZipFileBytes + 1);
  EXPECT_EQ(InstallFromZipFile(scratch_ / "huge.zip", Legacy(), game_).error,
            "Failed to read zip: the file is larger than 1 GiB");
}

// The archive is mapped, and an empty file has nothing to map.
TEST_F(ZipInstall, EmptyZipFileIsNoArchive) {
  // An empty file is refused as too short, with the folder unchanged.
  WriteFixtureFile(scratch_ / "empty.zip", "");
  const FolderSnapshot before = SnapshotFolder(game_);
  EXPECT_EQ(InstallFromZipFile(scratch_ / "empty.zip", Legacy(), game_).error,
            "Failed to open zip: the file is too short to be a zip archive");
  EXPECT_EQ(SnapshotFolder(game_), before);
}

// The function steps position through the list and yields each name whose file is missing, as it
// is written. b/c exists, and b//c resolves to the same file, so only a and d\e are returned.
TEST_F(ZipInstall, NextMissingExtractedYieldsTheMissingInOrder) {
  WriteFixtureFile(game_ / "b" / "c", "c");
  const Files files = {"a", "b/c", "d\\e", "b//c"};
  size_t position = 0;
  std::string missing;
  Files found;
  while (NextMissingExtracted(files, game_, &position, &missing)) found.push_back(missing);
  EXPECT_EQ(found, (Files{"a", "d\\e"}));
}

TEST_F(ZipInstall, ProxyPreChecksRefuseBeforeExtracting) {
  struct Case {
    const char* name;
    const char* game_file;  // nullptr: missing; "<folder>": a folder
    const char* kept_file;  // nullptr: missing
    std::string error_start;
  };
  // The cases cover a missing game binkw32.dll, a folder in its place, a mod build with the game's
  // original missing, and a file too small to be the game's own. Each must be refused with the
  // folder unchanged.
  const Case cases[] = {
      {"game file missing", nullptr, nullptr,
       "binkw32.dll not found in the game folder. Verify the game files in Steam, then try again."},
      {"game file unreadable", "<folder>", nullptr, "Failed to read "},
      {"mod's build without the original", "MZ KESTRUNE-PROXY-BUILD", nullptr,
       "binkw32.dll is already the mod's but the game's original (binkw32_game.dll) is missing. Verify the game files "
       "in Steam, then try again."},
      {"too small", "MZ tiny", nullptr,
       "binkw32.dll is neither the mod's nor plausibly the game's own (too small). Nothing was changed; verify the "
       "game files in Steam, then try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const auto game = scratch / "Game";
    FakeGameFolder{game};
    if (c.game_file != nullptr && std::string(c.game_file) == "<folder>") {
      MakeFixtureFolder(game / "binkw32.dll");
    } else if (c.game_file != nullptr) {
      WriteFixtureFile(game / "binkw32.dll", c.game_file);
    }
    const FolderSnapshot before = SnapshotFolder(game);
    const InstallResult result = InstallFromZipFile(TestZip("proxy_release.zip"), kProxyTestProfile, game);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(StartsWith(result.error, c.error_start)) << result.error;
    EXPECT_EQ(SnapshotFolder(game), before);
  }
}

TEST_F(ZipInstall, ProxySwapKeepsTheGamesOwnFile) {
  // Entry 1 of proxy_release.zip is the mod's binkw32.dll; after a successful swap, binkw32.dll in
  // the game folder must hold these bytes.
  const std::string replacement = ZipContents("proxy_release.zip")[1].second;
  const std::string games_own = "MZ the game's own binkw32 library";
  struct Case {
    const char* name;
    const char* zip;
    std::string game_file;
    std::string kept_file;  // empty: none
    std::string error;
    std::string kept_after;
  };
  // A first install moves the game's own file to binkw32_game.dll. A reinstall over the mod's
  // build keeps the kept file that is already there. An archive missing the replacement, or one
  // whose replacement lacks the mod's marker, is refused with the game file untouched and no kept
  // file.
  const Case cases[] = {
      {"first install", "proxy_release.zip", games_own, "", "", games_own},
      {"reinstall keeps the kept file", "proxy_release.zip", replacement, "kept original bytes", "",
       "kept original bytes"},
      {"replacement missing", "proxy_without.zip", games_own, "", "The release zip did not contain Kestrune/binkw32.dll.",
       "<missing>"},
      {"replacement not the mod's", "proxy_no_marker.zip", games_own, "",
       "Kestrune/binkw32.dll is not a build of the mod's library.", "<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const auto game = scratch / "Game";
    FakeGameFolder{game};
    WriteFixtureFile(game / "binkw32.dll", c.game_file);
    if (!c.kept_file.empty()) WriteFixtureFile(game / "binkw32_game.dll", c.kept_file);
    const InstallResult result = InstallFromZipFile(TestZip(c.zip), kProxyTestProfile, game);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(ReadFixtureFile(game / "binkw32_game.dll"), c.kept_after);
    if (c.error.empty()) {
      EXPECT_EQ(result.files, (Files{"Kestrune/Kestrune.dll", "Kestrune/binkw32.dll"}));
      EXPECT_EQ(ReadFixtureFile(game / "binkw32.dll"), replacement);
    } else {
      EXPECT_EQ(ReadFixtureFile(game / "binkw32.dll"), c.game_file);
    }
    EXPECT_TRUE(StagedLeftovers(game).empty());
  }
}

}  // namespace zip_cases
