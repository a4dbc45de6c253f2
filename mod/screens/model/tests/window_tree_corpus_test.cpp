// The window-tree fuzz target's seed corpus, replayed without libFuzzer.
#include <gtest/gtest.h>

#include "fuzz/window_tree_check.h"
#include "fuzz_seeds.h"

namespace {

TEST(WindowTreeCorpus, EverySeedPassesTheFuzzChecks) {
  EXPECT_GE(ReplayFuzzSeeds("window_tree", &window_tree_fuzz::CheckWindowTree), 9u);
}

}  // namespace
