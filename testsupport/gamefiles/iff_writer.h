// Game data files for tests, written from the container's documented layout: the
// 64-byte file header, chunks with a 76-byte header (type, big-endian size counting
// the header, big-endian id), and "STR#" string list bodies. Shares no code with
// the mod's readers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gamefiles {

struct StrEntry {
  uint8_t language = 1;
  std::string value;
  std::string comment;
};

struct Chunk {
  std::string type;  // four characters
  uint16_t id = 0;
  std::vector<uint8_t> body;
};

// A "STR#" body: format 0xFFFD, the count (entries.size() unless given), entries.
std::vector<uint8_t> StrBody(const std::vector<StrEntry>& entries, int count = -1);
// A chunk's bytes: header (with the size field overridden when size_field >= 0) and body.
std::vector<uint8_t> ChunkBytes(const Chunk& chunk, int64_t size_field = -1);
// The 64-byte header: the header text, zero-padded.
std::vector<uint8_t> FileHeader();
// A whole file: the header and the chunks in order.
std::vector<uint8_t> IffFile(const std::vector<Chunk>& chunks);
Chunk StrChunk(uint16_t id, const std::vector<StrEntry>& entries);

// Writes the bytes, making the folder; false when it cannot.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace gamefiles
