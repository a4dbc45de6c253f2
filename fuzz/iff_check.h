// One fuzz input for the data-file parsers, checked against what must hold
// whatever the bytes are: the input as a whole file (chunk walk, chunk map) and
// as a string list body. Shared by the fuzz target and the native replay of its
// corpus.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "mod/game/files/iff_files.h"

namespace iff_fuzz {

inline std::string CheckStrBody(const uint8_t* body, size_t length) {
  const uint32_t count = length >= 4 ? static_cast<uint32_t>(body[2] | body[3] << 8) : 0;
  for (int code : {0, 1, 3, 255}) {
    const std::vector<std::string> values = DecodeStr(body, length, static_cast<uint8_t>(code));
    if (values.size() > count) return "more values than the list's count";
    size_t bytes = 0;
    for (const std::string& v : values) {
      if (v.find('\0') != std::string::npos) return "a value holds its terminator";
      bytes += v.size() + 3;  // language byte and two terminators at least
    }
    if (bytes > length) return "values larger than the body";
  }
  return {};
}

inline std::string CheckIff(const uint8_t* data, size_t size) {
  size_t walked = 0;
  std::string broken;
  WalkIffChunks(data, size, [&](const IffChunkHeader& header, const uint8_t* body, size_t body_size) {
    if (body < data + 140 || body > data + size || body_size > static_cast<size_t>(data + size - body))
      broken = "a chunk body outside the file";
    if (header.size != body_size + 76) broken = "a chunk body of another size than its header says";
    walked += header.size;
  });
  if (!broken.empty()) return broken;
  if (walked > size) return "walked past the end";

  IffChunkMap chunks;
  const bool read = ReadIffChunks(data, size, &chunks);
  if (!read && !chunks.empty()) return "a refused file filled the map";
  if (read && (size < 64 || std::memcmp(data, kIffHeaderText, 34) != 0)) return "a file without the header accepted";
  for (const auto& [key, body] : chunks) {
    if (key.first.size() != 4) return "a chunk type of another length than 4";
    if (body.size() + 140 > size) return "a chunk body larger than the file";
    broken = CheckStrBody(body.data(), body.size());
    if (!broken.empty()) return broken;
  }
  return CheckStrBody(data, size);
}

}  // namespace iff_fuzz
