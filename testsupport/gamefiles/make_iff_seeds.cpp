// Writes the seed corpus of the iff fuzz target: make_iff_seeds <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "gamefiles/iff_writer.h"

using namespace gamefiles;

namespace {

// Concatenates the parts in order.
std::vector<uint8_t> Join(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_iff_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::vector<StrEntry> two_languages = {
      {1, "Wood", "floor 1"}, {3, "Holz", ""}, {1, "Tile", ""}, {3, "Fliese", "x"}};
  const Chunk strings = StrChunk(130, two_languages);
  const Chunk other{"FAMI", 7, std::vector<uint8_t>(40, 0x41)};
  std::vector<uint8_t> truncated_list = StrBody({{1, "no end", "c"}});
  // Drops the final byte, the comment's NUL, so the body ends inside an entry.
  truncated_list.pop_back();

  // Size seeds set the field to 75, one below the header, to 0xFFFFFFF0, and to one byte past the
  // data. Others give a count of 3 for two entries, a format of 0xFFFC, an empty body, and two
  // chunks with id 130.
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
      {"strings", IffFile({strings, StrChunk(131, {{1, "", ""}, {1, "last", "comment"}})})},
      {"mixed_chunks", IffFile({other, strings, Chunk{"BHAV", 4096, {1, 2, 3}}, StrChunk(130, {{1, "later", ""}})})},
      {"header_only", FileHeader()},
      {"size_75", Join({FileHeader(), ChunkBytes(strings, 75), ChunkBytes(other)})},
      {"size_huge", Join({FileHeader(), ChunkBytes(strings, 0xFFFFFFF0)})},
      {"size_past_end", Join({FileHeader(), ChunkBytes(strings, 76 + static_cast<int64_t>(strings.body.size()) + 1)})},
      {"count_beyond_entries", IffFile({Chunk{"STR#", 5, StrBody({{1, "a", ""}, {1, "b", ""}}, 3)}})},
      {"value_without_end", IffFile({Chunk{"STR#", 6, truncated_list}})},
      {"other_format", IffFile({Chunk{"STR#", 8, {0xFC, 0xFF, 1, 0, 1, 'x', 0, 0}}})},
      {"empty_body", IffFile({Chunk{"STR#", 9, {}}})},
  };
  for (const auto& [name, bytes] : seeds) {
    if (!WriteFile(folder / name, bytes)) {
      std::fprintf(stderr, "cannot write %s\n", (folder / name).string().c_str());
      return 1;
    }
  }
  // Reports the seed count and folder only after all writes succeeded.
  std::printf("%zu seeds in %s\n", seeds.size(), folder.string().c_str());
  return 0;
}
