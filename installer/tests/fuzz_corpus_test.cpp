// The seed corpora of the installer's fuzz targets, replayed without libFuzzer.
#include <gtest/gtest.h>


#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/mod_version_check.h"
#include "fuzz_seeds.h"
#include "fuzz/release_list_check.h"
#include "fuzz/vdf_scan_check.h"

namespace {

// Each seed's check result by name.
std::vector<std::pair<std::string, std::string>> Replay(const std::string& corpus,
                                                        std::string (*check)(const uint8_t*, size_t)) {
  std::vector<std::pair<std::string, std::string>> results;
  // Each seed's bytes go to the check, which returns an empty string when every rule held, or a
  // description of the broken rule.
  for (const FuzzSeed& seed : ReadFuzzSeeds(corpus)) results.emplace_back(seed.name, check(seed.data.data(), seed.data.size()));
  return results;
}

TEST(InstallerFuzzCorpus, VdfScanSeedsAgreeWithStdRegex) {
  const auto results = Replay("vdf_scan", vdf_fuzz::CheckVdfScan);
  // At least ten results are required, so a missing or nearly empty corpus cannot pass with
  // nothing checked.
  EXPECT_GE(results.size(), 10u);
  // A non-empty result is printed with its seed name, so the failing seed can be found.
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
