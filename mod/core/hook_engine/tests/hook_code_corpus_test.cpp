// The decoder and trampoline fuzz target's seed corpus, replayed without libFuzzer.
#include <gtest/gtest.h>

#include "fuzz_seeds.h"
#include "fuzz/hook_code_check.h"

namespace {

TEST(HookCodeCorpus, EverySeedPassesTheFuzzChecks) { EXPECT_GE(ReplayFuzzSeeds("hook_code", &hook_fuzz::CheckHookCode), 20u); }

}  // namespace
