/*
 * Parses the IFF container and its string-list chunks from a byte buffer alone. ReadIffChunks
 * checks the file header text, then lets WalkIffChunks copy each chunk body into a map keyed by
 * type and id. DecodeStr splits one string-list body into the values of a chosen language. Nothing
 * here reads files or keeps state.
 */
#include "mod/game/files/iff_files.h"

#include <cstring>

// Big-endian: bytes 00 00 01 2C at the offset give 300. The caller must make sure four bytes
// remain.
uint32_t ReadBigEndian32(const uint8_t* bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) << 24 | static_cast<uint32_t>(bytes[offset + 1]) << 16 |
         static_cast<uint32_t>(bytes[offset + 2]) << 8 | static_cast<uint32_t>(bytes[offset + 3]);
}

bool ReadIffChunks(const uint8_t* bytes, size_t length, IffChunkMap* chunks) {
  constexpr size_t kHeaderTextBytes = sizeof kIffHeaderText - 1;
  // Only the header text before its terminating NUL is compared, so the rest of the 64-byte file
  // header may hold anything.
  if (length < kIffFileHeaderBytes || std::memcmp(bytes, kIffHeaderText, kHeaderTextBytes) != 0) return false;
  // Storing through operator[] lets a later chunk with the same type and id replace an earlier
  // one.
  WalkIffChunks(bytes, length, [chunks](const IffChunkHeader& header, const uint8_t* body, size_t size) {
    (*chunks)[{std::string(header.type, 4), header.id}] = std::vector<uint8_t>(body, body + size);
  });
  return true;
}

std::vector<std::string> DecodeStr(const uint8_t* body, size_t length, uint8_t language_code) {
  std::vector<std::string> values;
  if (length < 4) return values;
  // Unlike the chunk headers, the list header is little-endian: a 16-bit format followed by a
  // 16-bit entry count.
  const uint16_t format = static_cast<uint16_t>(body[0] | body[1] << 8);
  const uint16_t count = static_cast<uint16_t>(body[2] | body[3] << 8);
  if (format != kStrListFormat) return values;
  const uint8_t* const end = body + length;
  const uint8_t* p = body + 4;
  // Each entry is a language byte, a NUL-terminated value and a NUL-terminated comment. The count
  // bounds the loop, but running out of bytes ends it early.
  for (uint32_t entry = 0; entry < count && p < end; ++entry) {
    const uint8_t language = *p++;
    const uint8_t* value_end = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
    // At least one byte must follow the value's NUL, so that the comment starts inside the body.
    if (value_end == nullptr || value_end + 1 >= end) break;
    const uint8_t* comment = value_end + 1;
    const uint8_t* comment_end =
        static_cast<const uint8_t*>(std::memchr(comment, 0, static_cast<size_t>(end - comment)));
    if (comment_end == nullptr) break;
    if (language == language_code) values.emplace_back(reinterpret_cast<const char*>(p), value_end - p);
    p = comment_end + 1;
  }
  return values;
}

std::vector<std::string> DecodeStr(const StrListBody& body, uint8_t language_code) {
  return DecodeStr(body.data(), body.size(), language_code);
}
