// The lot card fuzz target's seed corpus, replayed without libFuzzer.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/lot_card_check.h"

namespace {

TEST(LotCardCorpus, EverySeedPassesTheFuzzChecks) {
  const std::string folder = std::string(KR_SOURCE_ROOT) + "/fuzz/corpus/lot_card";
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr) << folder;
  int seeds = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::ifstream file(folder + "/" + name, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(lot_card_fuzz::CheckShortName(data.data(), data.size()), "") << name;
    ++seeds;
  }
  closedir(dir);
  EXPECT_GE(seeds, 6);
}

}  // namespace
