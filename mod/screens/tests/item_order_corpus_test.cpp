// The item-order fuzz target's seed corpus, replayed without libFuzzer.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/item_order_check.h"

namespace {

// Feeds each file of the seed folder to the fuzz check, where an empty string is a pass. It also
// counts the seeds, so a missing or emptied folder fails as well.
TEST(ItemOrderCorpus, EverySeedPassesTheFuzzChecks) {
  const std::string folder = std::string(KR_SOURCE_ROOT) + "/fuzz/corpus/item_order";
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr) << folder;
  int seeds = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // readdir also lists the folder itself and its parent, and neither is a seed.
    if (name == "." || name == "..") continue;
    std::ifstream file(folder + "/" + name, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(item_order_fuzz::CheckItemOrder(data.data(), data.size()), "") << name;
    ++seeds;
  }
  closedir(dir);
  // Fewer than 14 seeds read means the corpus folder lost files.
  EXPECT_GE(seeds, 14);
}

}  // namespace
