// FindDllFilesRecursive and the conflict checks over fake trees, natively.
#include <gtest/gtest.h>

#include <algorithm>

#include "installer/fixture_files.h"
#include "installer/src/core/install/conflict_checks.h"
#include "installer/src/core/install/file_system.h"

namespace {

// Turns found paths into strings relative to base, so expectations do not depend on where the
// scratch folder is.
std::vector<std::string> Relative(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& base) {
  std::vector<std::string> names;
  for (const auto& path : paths) names.push_back(Utf8Of(path.lexically_relative(base)));
  return names;
}

// The ".dll" extension matches in any case only when the stem is not empty: "..dll" has stem "."
// and counts, while ".dll" has no extension. Given a file directly, the result is that file or
// nothing, and a missing path gives nothing.
TEST(FindDllFilesRecursive, ExtensionInAnyCaseAfterANonEmptyStem) {
  ScratchFolder scratch;
  for (const char* name : {"Foo.DLL", "bar.dll", "..dll", "x.Dll"}) WriteFixtureFile(scratch / name, "");
  for (const char* name : {".dll", "foo.dll.bak", "dll", "foo.dl", "foodll", "a.dlll", "a."}) {
    WriteFixtureFile(scratch / name, "");
  }
  std::vector<std::string> found = Relative(FindDllFilesRecursive(scratch.path()), scratch.path());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"..dll", "Foo.DLL", "bar.dll", "x.Dll"}));
  EXPECT_EQ(Relative(FindDllFilesRecursive(scratch / "Foo.DLL"), scratch.path()), std::vector<std::string>{"Foo.DLL"});
  EXPECT_TRUE(FindDllFilesRecursive(scratch / "foo.dll.bak").empty());
  EXPECT_TRUE(FindDllFilesRecursive(scratch / "missing").empty());
}

// The first loop checks that each folder's entries are contiguous. For example, entries at indexes
// 1, 2, 3 and 4 give 4 - 1 + 1 == 4.
TEST(FindDllFilesRecursive, DepthFirstInListingOrder) {
  ScratchFolder scratch;
  for (const char* name : {"a.dll", "one/b.dll", "one/two/c.dll", "one/two/d.dll", "one/e.dll", "three/f.dll", "g.dll",
                           "three/four/h.dll"}) {
    WriteFixtureFile(scratch / name, "");
  }
  const std::vector<std::string> found = Relative(FindDllFilesRecursive(scratch.path()), scratch.path());
  ASSERT_EQ(found.size(), 8u);
  // Depth first: each folder's files come together, whatever the listing order.
  for (const char* folder : {"one/", "one/two/", "three/", "three/four/"}) {
    std::vector<size_t> at;
    for (size_t i = 0; i < found.size(); ++i)
      if (found[i].rfind(folder, 0) == 0) at.push_back(i);
    ASSERT_FALSE(at.empty()) << folder;
    EXPECT_EQ(at.back() - at.front() + 1, at.size()) << folder;
  }
  // Siblings in the order the folder lists them.
  std::vector<FolderEntry> listed;
  ASSERT_TRUE(ListFolder(scratch.path(), &listed));
  std::vector<std::string> top_order, found_top;
  for (const FolderEntry& entry : listed) top_order.push_back(Utf8Of(entry.name));
  // Consecutive results with the same first segment collapse into one, so found_top is the order
  // in which top-level entries were first reached, to be compared with the listing.
  for (const std::string& path : found) {
    const std::string top = path.substr(0, path.find('/'));
    if (found_top.empty() || found_top.back() != top) found_top.push_back(top);
  }
  EXPECT_EQ(found_top, top_order);
}

// Links to folders are not entered, and loop points back at plugins, so entering it would recurse.
// A link to a file named .dll is still reported. hidden.dll lies outside the scanned folder.
TEST(FindDllFilesRecursive, LinkedFolderIsNotEntered) {
  ScratchFolder scratch;
  WriteFixtureFile(scratch / "plugins/real.dll", "");
  WriteFixtureFile(scratch / "elsewhere/hidden.dll", "");
  ASSERT_TRUE(MakeLink(scratch / "plugins/linked", scratch / "elsewhere"));
  ASSERT_TRUE(MakeLink(scratch / "plugins/loop", scratch / "plugins"));
  ASSERT_TRUE(MakeLink(scratch / "plugins/alias.dll", scratch / "plugins/real.dll"));
  std::vector<std::string> found = Relative(FindDllFilesRecursive(scratch / "plugins"), scratch.path());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"plugins/alias.dll", "plugins/real.dll"}));
}

// An empty game folder has no conflicts. The mod's own plugin folder and files that are not DLLs
// do not count either. A DLL directly in plugins does, and the core DLL added with it adds a
// loader-version line.
TEST(ConflictChecks, OtherPluginsAndLoaders) {
  ScratchFolder scratch;
  const auto game = scratch.path();
  EXPECT_EQ(OtherPluginConflicts(game), std::nullopt);
  EXPECT_EQ(OtherLoaderConflicts(game), std::nullopt);

  WriteFixtureFile(Under(game, "BepInEx/plugins/" + std::string(kPluginCheckOwnFolder) + "/Own.dll"), "");
  WriteFixtureFile(Under(game, "BepInEx/plugins/readme.txt"), "");
  EXPECT_EQ(OtherPluginConflicts(game), std::nullopt);

  WriteFixtureFile(Under(game, "BepInEx/plugins/Direct.dll"), "");
  WriteFixtureFile(Under(game, "BepInEx/core/BepInEx.Core.dll"), "");
  EXPECT_EQ(OtherPluginConflicts(game),
            "Not installing yet:\n"
            "BepInEx 6 is installed in the game's BepInEx folder (the mod needs BepInEx 5).\n"
            "Another plugin is installed: " + Utf8Of(Under(game, "BepInEx/plugins/Direct.dll")) + "\n\n" +
                std::string(kPluginCheckClosing));

  // A file under the other loader's folder is enough for the loader check. Adding the core DLL
  // adds a second line after the first, in that order.
  WriteFixtureFile(Under(game, "MelonLoader/MelonLoader.dll"), "");
  EXPECT_EQ(OtherLoaderConflicts(game),
            "Not installing yet:\nMelonLoader is installed (the MelonLoader folder and version.dll).\n\n"
            "Move that loader's files out of the game folder first, then run this installer again.");
  WriteFixtureFile(Under(game, "BepInEx/core/BepInEx.dll"), "");
  EXPECT_EQ(OtherLoaderConflicts(game),
            "Not installing yet:\nMelonLoader is installed (the MelonLoader folder and version.dll).\n"
            "BepInEx 5 is installed in the game's BepInEx folder (the mod needs BepInEx 6).\n\n"
            "Move that loader's files out of the game folder first, then run this installer again.");
}

// A plain file with the loader folder's name does not count, because only a folder does.
TEST(ConflictChecks, MelonLoaderMustBeAFolder) {
  ScratchFolder scratch;
  WriteFixtureFile(scratch / "MelonLoader", "a file of that name");
  EXPECT_EQ(OtherLoaderConflicts(scratch.path()), std::nullopt);
}

}  // namespace
