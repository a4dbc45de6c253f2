// The item-order fuzz target's seed corpus, replayed without libFuzzer.
#include <gtest/gtest.h>

#include "fuzz_seeds.h"
#include "fuzz/item_order_check.h"

namespace {

TEST(ItemOrderCorpus, EverySeedPassesTheFuzzChecks) { EXPECT_GE(ReplayFuzzSeeds("item_order", &item_order_fuzz::CheckItemOrder), 14u); }

}  // namespace
