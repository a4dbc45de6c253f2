// The data-file fuzz target's checks without libFuzzer: its seed corpus, and
// every truncation of a valid file, each in a buffer of its own length so that
// ASan sees a read past the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/iff_check.h"
#include "fuzz_seeds.h"
#include "gamefiles/iff_writer.h"

namespace {

using gamefiles::StrEntry;

std::string Check(const std::vector<uint8_t>& bytes) {
  // A copy of exactly this length, so a read past the end is seen.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  return iff_fuzz::CheckIff(exact.get(), bytes.size());
}

TEST(IffCorpus, EverySeedPassesTheFuzzChecks) { EXPECT_GE(ReplayFuzzSeeds("iff", &iff_fuzz::CheckIff), 10u); }

TEST(IffCorpus, EveryTruncationOfAValidFileRunsClean) {
  const std::vector<gamefiles::Chunk> chunks = {
      gamefiles::StrChunk(130, {{1, "Wood", "floor"}, {3, "Holz", ""}, {1, "Tile", "x"}}),
      gamefiles::Chunk{"FAMI", 2, std::vector<uint8_t>(24, 7)}, gamefiles::StrChunk(131, {{1, "", ""}, {1, "z", "c"}})};
  const std::vector<uint8_t> file = gamefiles::IffFile(chunks);
  std::vector<size_t> ends;
  size_t end = 64;
  for (const gamefiles::Chunk& c : chunks) ends.push_back(end += 76 + c.body.size());
  ASSERT_EQ(end, file.size());
  for (size_t length = 0; length <= file.size(); ++length) {
    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    ASSERT_EQ(Check(cut), "") << length;
    IffChunkMap read;
    EXPECT_EQ(ReadIffChunks(cut.data(), cut.size(), &read), length >= 64) << length;
    // A cut file keeps exactly the chunks that end before the cut.
    size_t whole = 0;
    for (size_t e : ends) whole += e <= length ? 1 : 0;
    EXPECT_EQ(read.size(), whole) << length;
  }
}

}  // namespace
