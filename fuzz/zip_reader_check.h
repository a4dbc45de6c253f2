// One fuzz input for the ZIP reader: open it, then read every entry in pieces up
// to a limit. Memory faults are the sanitizers' to find; this checks that no
// entry ever yields more than it declares and that a finished entry matched its
// size. Shared by the fuzz target and the native replay of its corpus.
#pragma once

#include <cstdint>
#include <string>

#include "installer/src/core/install/zip_reader.h"

namespace zip_fuzz {

constexpr uint64_t kMaxOutput = 16u << 20;  // per input, all entries together

inline std::string CheckZipReader(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ZipArchive archive;
  std::string error;
  if (!OpenZip(bytes, &archive, &error)) return error.empty() ? "OpenZip failed without a description" : "";
  uint64_t total = 0;
  uint8_t piece[8192];
  for (size_t i = 0; i < archive.entries.size() && total < kMaxOutput; ++i) {
    ZipEntryStream stream;
    if (!OpenZipEntry(archive, i, &stream, &error)) {
      if (error.empty()) return "OpenZipEntry failed without a description";
      continue;
    }
    uint64_t produced = 0;
    for (;;) {
      const ptrdiff_t got = ReadZipEntry(&stream, piece, sizeof piece, &error);
      if (got < 0) {
        if (error.empty()) return "ReadZipEntry failed without a description";
        break;
      }
      if (got == 0) {
        if (produced != archive.entries[i].size) return "an entry ended at another size than declared";
        break;
      }
      produced += static_cast<uint64_t>(got);
      total += static_cast<uint64_t>(got);
      if (produced > archive.entries[i].size) return "an entry yielded more than it declares";
      if (total >= kMaxOutput) break;
    }
  }
  return "";
}

}  // namespace zip_fuzz
