// The seed corpora of the ZIP reader's and the name rule's fuzz targets, replayed
// without libFuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/zip_names_check.h"
#include "fuzz_seeds.h"
#include "fuzz/zip_reader_check.h"

namespace {

TEST(ZipFuzzCorpus, ReaderSeedsKeepTheirDeclarations) { EXPECT_GE(ReplayFuzzSeeds("zip_reader", zip_fuzz::CheckZipReader), 10u); }

TEST(ZipFuzzCorpus, NameSeedsStayPlain) { EXPECT_GE(ReplayFuzzSeeds("zip_names", names_fuzz::CheckZipNames), 10u); }

}  // namespace
