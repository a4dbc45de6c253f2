// Our ZIP reader over an archive held whole in memory: the end record (Zip64
// too), the central directory and every local header, and the decoders of the
// methods a release may use: stored (0), Deflate (8), Deflate64 (9), bzip2 (12),
// LZMA (14), Zstandard (93) and XZ (95). Everything in an archive is untrusted:
// bounds, sizes and overlaps are checked, and an entry never yields more than it
// declares. Failures carry the reader's own description for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr uint64_t kZipMaxTotalSize = uint64_t{1} << 30;  // declared, all entries together
constexpr size_t kZipMaxEntries = 100000;

struct ZipEntry {
  std::string name;         // UTF-8: as stored under the UTF-8 flag, else read as CP437
  bool name_valid = true;   // false: the UTF-8 flag is set but the name is not UTF-8
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t size = 0;        // uncompressed
  uint64_t local_offset = 0;
  uint64_t data_offset = 0;  // 0 until the local header was read
  uint16_t made_by = 0;
  uint32_t external_attributes = 0;
};

struct ZipArchive {
  std::string_view bytes;
  std::vector<ZipEntry> entries;
};

// False with the description when the bytes are no ZIP archive we read.
bool OpenZip(std::string_view bytes, ZipArchive* archive, std::string* error);

// The name ends with '/'.
bool IsZipFolder(const ZipEntry& entry);
// A file or a folder, not a link or any other special file (by the Unix mode
// that Unix archivers store).
bool IsZipRegular(const ZipEntry& entry);

struct ZipDecoder;  // one per open entry, inside zip_reader.cpp
struct ZipDecoderFree {
  void operator()(ZipDecoder* decoder) const;
};

struct ZipEntryStream {
  const ZipEntry* entry = nullptr;
  std::string_view data;  // the compressed bytes
  std::unique_ptr<ZipDecoder, ZipDecoderFree> decoder;
  uint64_t produced = 0;
  uint32_t crc = 0;
  bool done = false;
};

// Checks that the entry can be read (not encrypted, a supported method, its local
// header where the directory says and naming the same file) and starts its
// decoder. False with the description otherwise.
bool OpenZipEntry(const ZipArchive& archive, size_t index, ZipEntryStream* stream, std::string* error);

// Up to capacity bytes of the entry's data; 0 at its end, after the size and
// CRC-32 matched the directory's. -1 with the description on damaged data, a
// wrong CRC-32 or more or fewer bytes than declared.
ptrdiff_t ReadZipEntry(ZipEntryStream* stream, uint8_t* out, size_t capacity, std::string* error);

uint32_t ZipCrc32(uint32_t crc, const uint8_t* data, size_t size);
