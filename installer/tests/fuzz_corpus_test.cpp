// The seed corpora of the installer's fuzz targets, replayed without libFuzzer.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/mod_version_check.h"
#include "fuzz/release_list_check.h"
#include "fuzz/vdf_scan_check.h"

namespace {

std::string CorpusFolder(const std::string& name) {
  std::string here = __FILE__;  // .../installer/tests/this file
  for (int up = 0; up < 3; ++up) here = here.substr(0, here.find_last_of('/'));
  return here + "/fuzz/corpus/" + name;
}

// Each seed's check result by name; fails the test when the folder is missing.
std::vector<std::pair<std::string, std::string>> Replay(const std::string& corpus,
                                                        std::string (*check)(const uint8_t*, size_t)) {
  std::vector<std::pair<std::string, std::string>> results;
  const std::string folder = CorpusFolder(corpus);
  DIR* dir = opendir(folder.c_str());
  EXPECT_NE(dir, nullptr) << folder;
  if (dir == nullptr) return results;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::ifstream file(folder + "/" + name, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    results.emplace_back(name, check(data.data(), data.size()));
  }
  closedir(dir);
  return results;
}

TEST(InstallerFuzzCorpus, VdfScanSeedsAgreeWithStdRegex) {
  const auto results = Replay("vdf_scan", vdf_fuzz::CheckVdfScan);
  EXPECT_GE(results.size(), 10u);
  for (const auto& [name, broken] : results) EXPECT_EQ(broken, "") << name;
}

TEST(InstallerFuzzCorpus, ModVersionSeedsKeepTheRules) {
  const auto results = Replay("mod_version", version_fuzz::CheckModVersion);
  EXPECT_GE(results.size(), 10u);
  for (const auto& [name, broken] : results) EXPECT_EQ(broken, "") << name;
}

TEST(InstallerFuzzCorpus, ReleaseListSeedsAgreeWithTheDomParser) {
  const auto results = Replay("release_list", release_list_fuzz::CheckReleaseList);
  EXPECT_GE(results.size(), 10u);
  for (const auto& [name, broken] : results) EXPECT_EQ(broken, "") << name;
}

}  // namespace
