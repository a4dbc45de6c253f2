// The appearance fuzz target's seed corpus, replayed without libFuzzer.
#include <gtest/gtest.h>

#include "fuzz_seeds.h"
#include "fuzz/appearance_check.h"

namespace {

TEST(AppearanceCorpus, EverySeedPassesTheFuzzChecks) { EXPECT_GE(ReplayFuzzSeeds("appearance", &appearance_fuzz::CheckAppearance), 9u); }

}  // namespace
