// The speech host's fuzz targets' seed corpora, replayed without libFuzzer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/pipe_lines_check.h"
#include "fuzz_seeds.h"
#include "fuzz/wav_check.h"

namespace {

TEST(SpeechFuzzCorpus, EveryPipeSeedPassesTheChecks) { EXPECT_GE(ReplayFuzzSeeds("pipe_lines", &pipe_fuzz::CheckPipeLines), 10u); }

TEST(SpeechFuzzCorpus, EveryWavSeedPassesTheChecks) { EXPECT_GE(ReplayFuzzSeeds("wav", &wav_fuzz::CheckWav), 10u); }

// The WAV seeds reach both sides of the reader: playable files and refused ones.
TEST(SpeechFuzzCorpus, WavSeedsCoverPlayableAndRefusedFiles) {
  int playable = 0, refused = 0;
  for (const FuzzSeed& seed : ReadFuzzSeeds("wav")) {
    CueWave wave;
    ++(ParseWavBytes(std::string(seed.data.begin(), seed.data.end()), &wave) ? playable : refused);
  }
  EXPECT_GE(playable, 5);
  EXPECT_GE(refused, 5);
}

}  // namespace
