// The decoder and trampoline fuzz target's seed corpus, replayed without libFuzzer.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/hook_code_check.h"

namespace {

std::string CorpusFolder() { return std::string(KR_SOURCE_ROOT) + "/fuzz/corpus/hook_code"; }

TEST(HookCodeCorpus, EverySeedPassesTheFuzzChecks) {
  const std::string folder = CorpusFolder();
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr) << folder;
  int seeds = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::ifstream file(folder + "/" + name, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(hook_fuzz::CheckHookCode(data.data(), data.size()), "") << name;
    ++seeds;
  }
  closedir(dir);
  EXPECT_GE(seeds, 20);
}

}  // namespace
