// The seed corpora of the ZIP reader's and the name rule's fuzz targets, replayed
// without libFuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/zip_names_check.h"
#include "fuzz/zip_reader_check.h"

namespace {

size_t ReplayAll(const std::string& corpus, std::string (*check)(const uint8_t*, size_t)) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KR_SOURCE_ROOT) + "/fuzz/corpus/" + corpus)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(check(data.data(), data.size()), "") << entry.path();
    ++count;
  }
  return count;
}

TEST(ZipFuzzCorpus, ReaderSeedsKeepTheirDeclarations) { EXPECT_GE(ReplayAll("zip_reader", zip_fuzz::CheckZipReader), 10u); }

TEST(ZipFuzzCorpus, NameSeedsStayPlain) { EXPECT_GE(ReplayAll("zip_names", names_fuzz::CheckZipNames), 10u); }

}  // namespace
