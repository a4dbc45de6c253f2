// The lot card fuzz target's seed corpus, replayed without libFuzzer.
#include <gtest/gtest.h>

#include "fuzz_seeds.h"
#include "fuzz/lot_card_check.h"

namespace {

TEST(LotCardCorpus, EverySeedPassesTheFuzzChecks) { EXPECT_GE(ReplayFuzzSeeds("lot_card", &lot_card_fuzz::CheckShortName), 6u); }

}  // namespace
