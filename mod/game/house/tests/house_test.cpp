// The house files, ratings and footprints over the fake game kit, natively: the
// fake address space and the fake guard, under the sanitizers. Beside the shared
// cases, the neighbourhood folder over the platform stand-ins.
#include "mod/game/house/tests/house_cases.h"

#include "native/fake_address_space.h"
#include "native/fake_game_files.h"
#include "native/fake_house_files.h"
#include "native/fake_language_platform.h"

namespace house_cases {

class NeighborhoodFolders : public ::testing::Test {
 protected:
  void TearDown() override {
    FakeGameRegistry().clear();
    FakeSavedGamesFolder().clear();
    FakeExistingFiles().clear();
  }
};

TEST_F(NeighborhoodFolders, SavedGamesWhenItsNeighbourhoodFileIsThereElseTheGameFolder) {
  FakeGameModulePath() = "C:\\Games\\The Sims\\Sims.exe";
  FakeSavedGamesFolder() = L"C:\\Users\\Zoe\\Saved Games";
  const std::wstring saved = L"C:\\Users\\Zoe\\Saved Games\\Electronic Arts\\The Sims 25\\";
  struct Case {
    const char* value;
    bool file_in_saved_games;
    std::wstring expected;
  } cases[] = {
      {"", true, saved + L"UserData\\"},
      {"", false, L"C:\\Games\\The Sims\\UserData\\"},
      {"UserData3", true, saved + L"UserData3\\"},
      {"UserData3", false, L"C:\\Games\\The Sims\\UserData3\\"},
  };
  for (const Case& c : cases) {
    FakeGameRegistry()["SIMS_CURRENT_NEIGHBORHOOD_PATH"] = c.value;
    FakeExistingFiles().clear();
    const std::string rel = *c.value ? c.value : "UserData";
    if (c.file_in_saved_games)
      FakeExistingFiles().insert(saved + std::wstring(rel.begin(), rel.end()) + L"\\Neighborhood.iff");
    EXPECT_EQ(NeighborhoodFolder().wstring(), c.expected) << c.value << c.file_in_saved_games;
  }
  // No Saved Games folder at all.
  FakeSavedGamesFolder().clear();
  FakeGameRegistry().clear();
  EXPECT_EQ(NeighborhoodFolder().wstring(), L"C:\\Games\\The Sims\\UserData\\");
}

TEST_F(TypeTable, TheWalkIsBoundedByTheCount) {
  house_.AddType(0x100, 0xD100);
  house_.AddType(0x200, 0xD200);
  house_.AddType(0x300, 0xD300);
  house_.MakeTypeListCyclic();
  struct Case {
    uint32_t count;
    uint64_t most_reads;
  } cases[] = {
      // The root, the table, the count, the head and its link; then three reads a node.
      {100000, 5},
      {2, 5 + 3 * 3},
      {1000, 5 + 1001 * 3},
  };
  for (const Case& c : cases) {
    house_.SetTypeCount(c.count);
    const uint64_t before = FakeAccessCount();
    ObjectTypeByGuid(0x100);
    EXPECT_LE(FakeAccessCount() - before, c.most_reads) << c.count;
  }
}

}  // namespace house_cases
