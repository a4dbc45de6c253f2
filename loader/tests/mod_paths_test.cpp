/*
 * Tests the path helpers: FolderOfPath cuts at the last backslash or slash, ModFolderFor puts the
 * Kestrune folder beside the given file, and CoreCopyPath names each run copy by process id and
 * load number.
 */
#include "loader/mod_paths.h"

#include <gtest/gtest.h>

namespace {

TEST(ModPaths, FolderIsThePathUpToItsLastSeparator) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
  } cases[] = {
      {L"C:\\Games\\Sims\\version.dll", L"C:\\Games\\Sims"},
      {L"C:/Games/Sims/version.dll", L"C:/Games/Sims"},
      {L"C:\\Games/Sims\\version.dll", L"C:\\Games/Sims"},
      {L"C:\\Games\\Sims/version.dll", L"C:\\Games\\Sims"},
      {L"version.dll", L"version.dll"},
      {L"\\version.dll", L""},
  };
  // With no separator the whole path comes back, and a path whose only separator leads gives an
  // empty folder.
  for (const Case& c : cases) EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
  EXPECT_EQ(ModFolderFor(L"Z:\\tmp\\game\\version.dll"), L"Z:\\tmp\\game\\Kestrune");
}

TEST(ModPaths, RunCopiesAreNumberedPerProcess) {
  EXPECT_EQ(CoreCopyPath(L"C:\\g\\Kestrune", 4242, 1), L"C:\\g\\Kestrune\\run\\Kestrune_4242_1.dll");
  EXPECT_EQ(CoreCopyPath(L"C:\\g\\Kestrune", 7, 12), L"C:\\g\\Kestrune\\run\\Kestrune_7_12.dll");
}

}  // namespace
