// The speech host's fuzz targets' seed corpora, replayed without libFuzzer.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/pipe_lines_check.h"
#include "fuzz/wav_check.h"

namespace {

using Check = std::string (*)(const uint8_t* data, size_t size);

// Every seed of the corpus passes the check; returns how many there were.
int Replay(const std::string& corpus, Check check) {
  const std::string folder = std::string(KR_SOURCE_ROOT) + "/fuzz/corpus/" + corpus;
  DIR* dir = opendir(folder.c_str());
  EXPECT_NE(dir, nullptr) << folder;
  if (dir == nullptr) return 0;
  int seeds = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::ifstream file(folder + "/" + name, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(check(data.data(), data.size()), "") << corpus << "/" << name;
    ++seeds;
  }
  closedir(dir);
  return seeds;
}

TEST(SpeechFuzzCorpus, EveryPipeSeedPassesTheChecks) { EXPECT_GE(Replay("pipe_lines", &pipe_fuzz::CheckPipeLines), 10); }

TEST(SpeechFuzzCorpus, EveryWavSeedPassesTheChecks) { EXPECT_GE(Replay("wav", &wav_fuzz::CheckWav), 10); }

// The WAV seeds reach both sides of the reader: playable files and refused ones.
TEST(SpeechFuzzCorpus, WavSeedsCoverPlayableAndRefusedFiles) {
  const std::string folder = std::string(KR_SOURCE_ROOT) + "/fuzz/corpus/wav";
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(dir, nullptr);
  int playable = 0, refused = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::ifstream file(folder + "/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    CueWave wave;
    ++(ParseWavBytes(bytes, &wave) ? playable : refused);
  }
  closedir(dir);
  EXPECT_GE(playable, 5);
  EXPECT_GE(refused, 5);
}

}  // namespace
