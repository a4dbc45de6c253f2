// The fuzz targets' seed corpora (fuzz/corpus/<name>), replayed by the native tests
// without libFuzzer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

struct FuzzSeed {
  std::string name;
  std::vector<uint8_t> data;
};

// The corpus's files in name order; a missing folder fails the calling test.
inline std::vector<FuzzSeed> ReadFuzzSeeds(const std::string& corpus) {
  std::vector<FuzzSeed> seeds;
  const std::filesystem::path folder = std::filesystem::path(KR_SOURCE_ROOT) / "fuzz" / "corpus" / corpus;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::ifstream file(entry.path(), std::ios::binary);
    seeds.push_back({entry.path().filename().string(),
                     std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>())});
  }
  EXPECT_FALSE(error) << folder << ": " << error.message();
  std::sort(seeds.begin(), seeds.end(), [](const FuzzSeed& a, const FuzzSeed& b) { return a.name < b.name; });
  return seeds;
}

// Every seed passes the target's check (each in a buffer of exactly its size, so
// that AddressSanitizer sees a read past the end); returns how many there were.
inline size_t ReplayFuzzSeeds(const std::string& corpus, std::string (*check)(const uint8_t*, size_t)) {
  const std::vector<FuzzSeed> seeds = ReadFuzzSeeds(corpus);
  for (const FuzzSeed& seed : seeds) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[seed.data.size() + (seed.data.empty() ? 1 : 0)]);
    std::copy(seed.data.begin(), seed.data.end(), exact.get());
    EXPECT_EQ(check(exact.get(), seed.data.size()), "") << corpus << "/" << seed.name;
  }
  return seeds.size();
}
