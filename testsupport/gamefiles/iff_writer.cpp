/*
 * Produces container bytes for tests: a 64-byte text header followed by chunks, each with a
 * 76-byte header carrying type, size and id. IffFile joins FileHeader and each chunk's ChunkBytes
 * in order, and StrChunk wraps a StrBody as a "STR#" chunk. Seed makers call ChunkBytes and
 * FileHeader directly to forge sizes, and WriteFile puts the result on disk.
 */
#include "gamefiles/iff_writer.h"

#include <fstream>

namespace gamefiles {

std::vector<uint8_t> StrBody(const std::vector<StrEntry>& entries, int count) {
  // The count is stored little-endian in 16 bits and may differ from the entries, as with 3 given
  // for two entries.
  const unsigned n = count >= 0 ? static_cast<unsigned>(count) : static_cast<unsigned>(entries.size());
  std::vector<uint8_t> body = {0xFD, 0xFF, static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)};
  for (const StrEntry& e : entries) {
    // Each entry is a language byte followed by the value and the comment, each NUL-ended.
    body.push_back(e.language);
    body.insert(body.end(), e.value.begin(), e.value.end());
    body.push_back(0);
    body.insert(body.end(), e.comment.begin(), e.comment.end());
    body.push_back(0);
  }
  return body;
}

std::vector<uint8_t> ChunkBytes(const Chunk& chunk, int64_t size_field) {
  std::vector<uint8_t> bytes(76, 0);
  for (size_t i = 0; i < 4 && i < chunk.type.size(); ++i) bytes[i] = static_cast<uint8_t>(chunk.type[i]);
  // The default counts the header: a 10-byte body gives 86; a given field keeps only its low 32
  // bits.
  const uint32_t size =
      size_field >= 0 ? static_cast<uint32_t>(size_field) : static_cast<uint32_t>(76 + chunk.body.size());
  bytes[4] = static_cast<uint8_t>(size >> 24);
  bytes[5] = static_cast<uint8_t>(size >> 16);
  bytes[6] = static_cast<uint8_t>(size >> 8);
  bytes[7] = static_cast<uint8_t>(size);
  bytes[8] = static_cast<uint8_t>(chunk.id >> 8);
  bytes[9] = static_cast<uint8_t>(chunk.id);
  // The rest of the header (flags and the chunk's label) as the game's files hold it.
  const char label[] = "string list";
  // The same label goes into every chunk type; bytes 10, 11 and 23 to 75 stay zero.
  for (size_t i = 0; i < sizeof label - 1; ++i) bytes[12 + i] = static_cast<uint8_t>(label[i]);
  bytes.insert(bytes.end(), chunk.body.begin(), chunk.body.end());
  return bytes;
}

std::vector<uint8_t> FileHeader() {
  const std::string text = "IFF FILE 2.5:TYPE FOLLOWED BY SIZE";
  std::vector<uint8_t> header(64, 0);
  for (size_t i = 0; i < text.size() && i < 64; ++i) header[i] = static_cast<uint8_t>(text[i]);
  return header;
}

std::vector<uint8_t> IffFile(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> file = FileHeader();
  for (const Chunk& c : chunks) {
    const std::vector<uint8_t> bytes = ChunkBytes(c);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  return file;
}

Chunk StrChunk(uint16_t id, const std::vector<StrEntry>& entries) { return Chunk{"STR#", id, StrBody(entries)}; }

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  // A folder error is ignored here and surfaces as the open failing below.
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace gamefiles
