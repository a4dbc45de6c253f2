/*
 * Reads ZIP archives held whole in memory and streams out each entry's data. OpenZip finds the end
 * record (following the Zip64 locator when present), walks the central directory into ZipEntry
 * values, places each entry's data after its local header and refuses archives whose byte ranges
 * overlap. OpenZipEntry checks one entry's local header against its directory record and starts
 * the decoder for its method inside a ZipDecoder, which ZipDecoderFree releases. ReadZipEntry
 * pulls pieces through Decode, counts them and keeps a running CRC-32, and checks size and CRC
 * only once Decode reports the end. The bytes must outlive the ZipArchive, and the ZipArchive
 * every stream opened on it, since both hold views and pointers into them.
 */
#include "installer/src/core/install/zip_reader.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "installer/src/core/install/deflate64.h"
#include "installer/src/core/install/utf8_text.h"

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
// Fixed parts of the end record, a central record and a local header; names, extra fields and
// comments follow each.
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kFlagUtf8 = 0x0800;
// The host system is the high byte of the made-by field.
constexpr uint16_t kUnixHost = 3;
constexpr uint32_t kReparsePointAttribute = 0x400;
// A dictionary beyond this is refused rather than allocated (xz and zstd alike).
constexpr uint64_t kDecoderMemoryLimit = uint64_t{512} << 20;

// Code points of CP437's upper half.
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Little-endian reads with no bounds check: callers must first make sure the bytes at at through
// at + 1 (or + 3, + 7) exist.
uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
uint32_t U32(std::string_view b, size_t at) { return U16(b, at) | (static_cast<uint32_t>(U16(b, at + 2)) << 16); }
uint64_t U64(std::string_view b, size_t at) { return U32(b, at) | (static_cast<uint64_t>(U32(b, at + 4)) << 32); }

bool Fits(std::string_view bytes, uint64_t at, uint64_t size) {
  // Written so that at + size is never computed: with 100 bytes, at 10 and size near 2^64, at +
  // size would wrap, but size <= 90 correctly fails.
  return at <= bytes.size() && size <= bytes.size() - at;
}

std::string Cp437ToUtf8(std::string_view raw) {
  std::string out;
  for (char c : raw) {
    const auto byte = static_cast<uint8_t>(c);
    // Bytes below 0x80 are ASCII and kept; the rest index the table at 0 to 127.
    const uint32_t cp = byte < 0x80 ? byte : kCp437High[byte - 0x80];
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// Returning false lets callers write return Fail(...); the functions returning ptrdiff_t add ",
// -1" to return -1 instead.
bool Fail(std::string* error, std::string text) {
  *error = std::move(text);
  return false;
}

// Sizes and offset that the central record marks 0xFFFFFFFF come from its Zip64
// extra field, in this order.
bool ApplyZip64Extra(std::string_view extra, ZipEntry* entry, bool need_size, bool need_compressed,
                     bool need_offset) {
  size_t at = 0;
  // The extra field is a run of blocks, each a 2-byte id and a 2-byte length followed by that many
  // bytes.
  while (at + 4 <= extra.size()) {
    const uint16_t id = U16(extra, at);
    const uint16_t len = U16(extra, at + 2);
    // A block claiming more bytes than the field holds makes the whole field unreadable.
    if (at + 4 + len > extra.size()) return false;
    // Id 1 is the Zip64 block; it holds only the values its record saturated, so each take reads
    // the next 8 bytes.
    if (id == 0x0001) {
      std::string_view field = extra.substr(at + 4, len);
      size_t pos = 0;
      auto take = [&](uint64_t* value) {
        if (pos + 8 > field.size()) return false;
        *value = U64(field, pos);
        pos += 8;
        return true;
      };
      if (need_size && !take(&entry->size)) return false;
      if (need_compressed && !take(&entry->compressed_size)) return false;
      if (need_offset && !take(&entry->local_offset)) return false;
      return true;
    }
    at += 4 + len;
  }
  // Without a Zip64 block the entry is acceptable only if none of its values was saturated.
  return !(need_size || need_compressed || need_offset);
}

// The half-open byte range [begin, end) of the directory or of one entry's local header and data,
// used to find overlaps.
struct Span {
  uint64_t begin;
  uint64_t end;
};

}  // namespace

bool OpenZip(std::string_view bytes, ZipArchive* archive, std::string* error) {
  *archive = ZipArchive();
  archive->bytes = bytes;
  if (bytes.size() < kEndSize) return Fail(error, "the file is too short to be a zip archive");
  // The end record is within the last 64 KiB + 22 bytes (its comment at most 65535).
  const size_t lowest = bytes.size() > kEndSize + 0xFFFF ? bytes.size() - kEndSize - 0xFFFF : 0;
  size_t end_at = SIZE_MAX;
  // The loop runs from bytes.size() - 22 down to lowest inclusive, so the end record nearest the
  // file's end wins.
  for (size_t at = bytes.size() - kEndSize + 1; at-- > lowest;) {
    // The record's comment length must reach exactly the file's end, so a signature-like run
    // inside the comment is not taken for the record.
    if (U32(bytes, at) == kEndSignature && at + kEndSize + U16(bytes, at + 20) == bytes.size()) {
      end_at = at;
      break;
    }
  }
  if (end_at == SIZE_MAX) return Fail(error, "no end of central directory record (not a zip archive, or truncated)");
  // Both the disk number and the directory's starting disk must be 0.
  if (U16(bytes, end_at + 4) != 0 || U16(bytes, end_at + 6) != 0)
    return Fail(error, "archives split over several disks are not supported");
  uint64_t count = U16(bytes, end_at + 10);
  uint64_t dir_size = U32(bytes, end_at + 12);
  uint64_t dir_offset = U32(bytes, end_at + 16);
  // Any field at its largest value means the real value lives in the Zip64 end record.
  const bool zip64 = count == 0xFFFF || dir_size == 0xFFFFFFFF || dir_offset == 0xFFFFFFFF;
  // A locator 20 bytes before the end record is followed even when no field is saturated, and its
  // values replace those of the 32-bit record.
  if (zip64 || (end_at >= 20 && U32(bytes, end_at - 20) == kZip64LocatorSignature)) {
    if (end_at < 20 || U32(bytes, end_at - 20) != kZip64LocatorSignature)
      return Fail(error, "the Zip64 end record locator is missing");
    const uint64_t record_at = U64(bytes, end_at - 20 + 8);
    // 56 bytes is the Zip64 end record's fixed part, which holds the count, size and offset read
    // below.
    if (!Fits(bytes, record_at, 56) || U32(bytes, record_at) != kZip64EndSignature)
      return Fail(error, "the Zip64 end record is missing or damaged");
    count = U64(bytes, record_at + 32);
    dir_size = U64(bytes, record_at + 40);
    dir_offset = U64(bytes, record_at + 48);
  }
  // The count is bounded before reserve, so a forged count cannot request a huge allocation.
  if (count > kZipMaxEntries) return Fail(error, "the archive holds more than 100000 entries");
  if (!Fits(bytes, dir_offset, dir_size)) return Fail(error, "the central directory lies outside the file");

  std::vector<Span> spans;
  // The directory itself is one span, so an entry whose header or data falls inside it counts as
  // an overlap.
  spans.push_back({dir_offset, dir_offset + dir_size});
  uint64_t total = 0;
  uint64_t at = dir_offset;
  const uint64_t dir_end = dir_offset + dir_size;
  archive->entries.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    if (at + kCentralSize > dir_end || U32(bytes, at) != kCentralSignature)
      return Fail(error, "the central directory is damaged");
    ZipEntry entry;
    entry.made_by = U16(bytes, at + 4);
    entry.flags = U16(bytes, at + 8);
    entry.method = U16(bytes, at + 10);
    entry.crc32 = U32(bytes, at + 16);
    entry.compressed_size = U32(bytes, at + 20);
    entry.size = U32(bytes, at + 24);
    const uint16_t name_len = U16(bytes, at + 28);
    const uint16_t extra_len = U16(bytes, at + 30);
    const uint16_t comment_len = U16(bytes, at + 32);
    entry.external_attributes = U32(bytes, at + 38);
    entry.local_offset = U32(bytes, at + 42);
    // At most 46 + 3 × 65535 bytes, checked against the directory's end before the name or extra
    // field is read.
    const uint64_t record_size = kCentralSize + name_len + extra_len + comment_len;
    if (at + record_size > dir_end) return Fail(error, "the central directory is damaged");
    const std::string_view raw_name = bytes.substr(at + kCentralSize, name_len);
    const std::string_view extra = bytes.substr(at + kCentralSize + name_len, extra_len);
    // Only the values the record saturated are read from the Zip64 block, in the order size,
    // compressed size, offset.
    if (!ApplyZip64Extra(extra, &entry, entry.size == 0xFFFFFFFF, entry.compressed_size == 0xFFFFFFFF,
                         entry.local_offset == 0xFFFFFFFF))
      return Fail(error, "an entry's Zip64 sizes are missing");
    // A name that is not UTF-8 under the UTF-8 flag keeps name_valid false, which makes
    // SplitSafeEntryPath refuse it; the stored name is its round trip through UTF-16, which
    // OpenZipEntry repeats when comparing the local name.
    if (entry.flags & kFlagUtf8) {
      entry.name_valid = IsValidUtf8(raw_name);
      entry.name = entry.name_valid ? std::string(raw_name) : Utf8FromUtf16(Utf16FromUtf8(raw_name));
    } else {
      entry.name = Cp437ToUtf8(raw_name);
    }
    // Checking the entry's own size first keeps total at most 2 GiB before the addition, so a
    // declared size near 2^64 cannot wrap the sum.
    if (entry.size > kZipMaxTotalSize || (total += entry.size) > kZipMaxTotalSize)
      return Fail(error, "the archive declares more than 1 GiB of data");
    // The data's place follows from the local header; one that is not there is
    // reported when the entry is opened.
    Span span{entry.local_offset, entry.local_offset + kLocalSize};
    if (Fits(bytes, entry.local_offset, kLocalSize) && U32(bytes, entry.local_offset) == kLocalSignature) {
      // Offsets 26 and 28 of the local header hold its own name and extra-field lengths, which may
      // differ from the central record's.
      const uint64_t data_at = entry.local_offset + kLocalSize + U16(bytes, entry.local_offset + 26) +
                               U16(bytes, entry.local_offset + 28);
      if (Fits(bytes, data_at, entry.compressed_size)) {
        entry.data_offset = data_at;
        span.end = data_at + entry.compressed_size;
      }
    }
    spans.push_back(span);
    archive->entries.push_back(std::move(entry));
    at += record_size;
  }
  // Once sorted by start, any span starting before the previous one ends overlaps it: [0, 100)
  // then [90, 120) is refused. Two entries at the same offset are refused the same way.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].begin < spans[i - 1].end) return Fail(error, "entries of the archive overlap");
  }
  return true;
}

bool IsZipFolder(const ZipEntry& entry) { return !entry.name.empty() && entry.name.back() == '/'; }

// A folder is accepted as regular here; callers tell it apart with IsZipFolder.
bool IsZipRegular(const ZipEntry& entry) {
  // Windows archivers mark a link with the reparse-point attribute.
  if ((entry.made_by >> 8) != kUnixHost) return (entry.external_attributes & kReparsePointAttribute) == 0;
  // The high 16 bits hold the Unix mode, and 0170000 masks its file-type bits.
  const uint32_t type = (entry.external_attributes >> 16) & 0170000;
  if (type == 0) return true;  // no mode stored
  // Only a regular file (0100000) is accepted, or a directory (0040000) whose name also ends with
  // '/'.
  return type == 0100000 || (type == 0040000 && IsZipFolder(entry));
}

// Holds the state for one entry's method; each *_open flag, or a non-null zstd, records a library
// state that ZipDecoderFree must release.
struct ZipDecoder {
  uint16_t method = 0;
  size_t stored_pos = 0;
  z_stream zlib{};
  bool zlib_open = false;
  bz_stream bzip{};
  bool bzip_open = false;
  lzma_stream xz = LZMA_STREAM_INIT;
  bool xz_open = false;
  ZSTD_DStream* zstd = nullptr;
  ZSTD_inBuffer zstd_in{};
  bool zstd_frame_done = false;
  size_t fed = 0;  // compressed bytes handed to zlib or bzip2 so far
  Inflate64State deflate64;
  bool ended = false;
};

// Only what was started is ended, so a decoder whose StartDecoder failed partway is freed too.
void ZipDecoderFree::operator()(ZipDecoder* d) const {
  if (d->zlib_open) inflateEnd(&d->zlib);
  if (d->bzip_open) BZ2_bzDecompressEnd(&d->bzip);
  if (d->xz_open) lzma_end(&d->xz);
  if (d->zstd != nullptr) ZSTD_freeDStream(d->zstd);
  delete d;
}

namespace {

bool StartDecoder(ZipDecoder* d, const ZipEntry& entry, std::string_view data, std::string* error) {
  switch (entry.method) {
    case 0:
      // A stored entry is copied as is, so its compressed and uncompressed sizes must agree.
      if (entry.compressed_size != entry.size) return Fail(error, "a stored entry's two sizes differ");
      return true;
    case 8:
      // Negative window bits make zlib read raw Deflate without the zlib header, which is how ZIP
      // stores it.
      if (inflateInit2(&d->zlib, -MAX_WBITS) != Z_OK) return Fail(error, "the Deflate decoder could not start");
      d->zlib_open = true;
      return true;
    case 9:
      Inflate64Begin(&d->deflate64, data);
      return true;
    case 12:
      // Verbosity 0 and small 0 select quiet decoding with bzip2's normal memory use.
      if (BZ2_bzDecompressInit(&d->bzip, 0, 0) != BZ_OK) return Fail(error, "the bzip2 decoder could not start");
      d->bzip_open = true;
      return true;
    case 14: {
      // A 2-byte version, a 2-byte properties size (5) and the properties.
      if (data.size() < 9 || U16(data, 2) != 5) return Fail(error, "the LZMA entry's header is damaged");
      lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
      if (lzma_properties_decode(&filters[0], nullptr, reinterpret_cast<const uint8_t*>(data.data() + 4), 5) !=
          LZMA_OK)
        return Fail(error, "the LZMA entry's properties are damaged");
      auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
      // lzma_properties_decode allocated options with malloc (no allocator was given), so each
      // path frees it.
      if (options->dict_size > kDecoderMemoryLimit) {
        free(options);
        return Fail(error, "the LZMA entry needs too much memory");
      }
      // The size is known, so the stream ends there with or without an end marker.
      filters[0].id = LZMA_FILTER_LZMA1EXT;
      options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
      // The entry's 64-bit uncompressed size is passed as two 32-bit halves.
      options->ext_size_low = static_cast<uint32_t>(entry.size);
      options->ext_size_high = static_cast<uint32_t>(entry.size >> 32);
      const lzma_ret ret = lzma_raw_decoder(&d->xz, filters);
      free(options);
      if (ret != LZMA_OK) return Fail(error, "the LZMA decoder could not start");
      d->xz_open = true;
      // The whole compressed stream is given once, since it is all in memory; Decode only supplies
      // output space.
      d->xz.next_in = reinterpret_cast<const uint8_t*>(data.data() + 9);
      d->xz.avail_in = data.size() - 9;
      return true;
    }
    case 95:
      // Passing the limit here makes an oversized dictionary surface in Decode as
      // LZMA_MEMLIMIT_ERROR.
      if (lzma_stream_decoder(&d->xz, kDecoderMemoryLimit, 0) != LZMA_OK)
        return Fail(error, "the XZ decoder could not start");
      d->xz_open = true;
      d->xz.next_in = reinterpret_cast<const uint8_t*>(data.data());
      d->xz.avail_in = data.size();
      return true;
    case 93:
      d->zstd = ZSTD_createDStream();
      if (d->zstd == nullptr || ZSTD_isError(ZSTD_initDStream(d->zstd)))
        return Fail(error, "the Zstandard decoder could not start");
      // The input buffer covers all compressed bytes; pos advances as ZSTD_decompressStream
      // consumes them.
      d->zstd_in = {data.data(), data.size(), 0};
      return true;
    default:
      return Fail(error, "compression method " + std::to_string(entry.method) + " is not supported");
  }
}

// Fills out with up to capacity bytes; 0 once the compressed stream has ended.
ptrdiff_t Decode(ZipDecoder* d, std::string_view data, uint8_t* out, size_t capacity, std::string* error) {
  if (d->ended || capacity == 0) return 0;
  switch (d->method) {
    case 0: {
      // At the end of the data n is 0, which marks the stream ended.
      const size_t n = std::min(capacity, data.size() - d->stored_pos);
      memcpy(out, data.data() + d->stored_pos, n);
      d->stored_pos += n;
      if (n == 0) d->ended = true;
      return static_cast<ptrdiff_t>(n);
    }
    case 8: {
      d->zlib.next_out = out;
      // avail_out is a uInt, so a capacity above UINT_MAX is clamped for this call.
      d->zlib.avail_out = static_cast<uInt>(std::min<size_t>(capacity, UINT_MAX));
      while (d->zlib.avail_out > 0) {
        // Input is fed in pieces of at most 1 GiB because avail_in is a uInt; fed counts how much
        // zlib has been given.
        if (d->zlib.avail_in == 0 && d->fed < data.size()) {
          d->zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + d->fed));
          d->zlib.avail_in = static_cast<uInt>(std::min<size_t>(data.size() - d->fed, 1u << 30));
          d->fed += d->zlib.avail_in;
        }
        const int ret = inflate(&d->zlib, Z_NO_FLUSH);
        if (ret == Z_STREAM_END) {
          d->ended = true;
          break;
        }
        // Z_BUF_ERROR with all input given and used means the stream stopped before its end; any
        // other non-OK result is damage.
        if (ret == Z_BUF_ERROR && d->zlib.avail_in == 0 && d->fed == data.size())
          return Fail(error, "the Deflate data ends early"), -1;
        if (ret != Z_OK) return Fail(error, "the Deflate data is damaged"), -1;
      }
      return static_cast<ptrdiff_t>(capacity - d->zlib.avail_out);
    }
    case 9: {
      const ptrdiff_t n = Inflate64Read(&d->deflate64, out, capacity);
      if (n < 0) return Fail(error, d->deflate64.error), -1;
      return n;
    }
    case 12: {
      d->bzip.next_out = reinterpret_cast<char*>(out);
      d->bzip.avail_out = static_cast<unsigned>(std::min<size_t>(capacity, UINT_MAX));
      while (d->bzip.avail_out > 0) {
        if (d->bzip.avail_in == 0) {
          // No input left before the stream's end means the data was cut short.
          if (d->fed == data.size()) return Fail(error, "the bzip2 data ends early"), -1;
          d->bzip.next_in = const_cast<char*>(data.data() + d->fed);
          d->bzip.avail_in = static_cast<unsigned>(std::min<size_t>(data.size() - d->fed, 1u << 30));
          d->fed += d->bzip.avail_in;
        }
        const int ret = BZ2_bzDecompress(&d->bzip);
        if (ret == BZ_STREAM_END) {
          d->ended = true;
          break;
        }
        if (ret != BZ_OK) return Fail(error, "the bzip2 data is damaged"), -1;
      }
      return static_cast<ptrdiff_t>(capacity - d->bzip.avail_out);
    }
    case 14:
    case 95: {
      d->xz.next_out = out;
      d->xz.avail_out = capacity;
      while (d->xz.avail_out > 0) {
        // LZMA_FINISH fits because all input was already given.
        const lzma_ret ret = lzma_code(&d->xz, LZMA_FINISH);
        if (ret == LZMA_STREAM_END) {
          d->ended = true;
          break;
        }
        // LZMA_BUF_ERROR means no progress is possible with the input given, so the data ended
        // early.
        if (ret == LZMA_BUF_ERROR) return Fail(error, d->method == 14 ? "the LZMA data ends early" : "the XZ data ends early"), -1;
        if (ret == LZMA_MEMLIMIT_ERROR) return Fail(error, "the XZ entry needs too much memory"), -1;
        if (ret != LZMA_OK) return Fail(error, d->method == 14 ? "the LZMA data is damaged" : "the XZ data is damaged"), -1;
      }
      return static_cast<ptrdiff_t>(capacity - d->xz.avail_out);
    }
    case 93: {
      ZSTD_outBuffer output{out, capacity, 0};
      while (output.pos < output.size) {
        // The data ends with a whole frame; further frames are read on.
        if (d->zstd_frame_done && d->zstd_in.pos == d->zstd_in.size) {
          d->ended = true;
          break;
        }
        const size_t before_in = d->zstd_in.pos, before_out = output.pos;
        const size_t ret = ZSTD_decompressStream(d->zstd, &output, &d->zstd_in);
        if (ZSTD_isError(ret))
          return Fail(error, std::string("the Zstandard data is damaged: ") + ZSTD_getErrorName(ret)), -1;
        // ZSTD_decompressStream returns 0 exactly when it has finished a frame.
        d->zstd_frame_done = ret == 0;
        // Neither input consumed nor output produced, with a frame still open, means the data ends
        // mid-frame.
        if (!d->zstd_frame_done && d->zstd_in.pos == before_in && output.pos == before_out)
          return Fail(error, "the Zstandard data ends early"), -1;
      }
      return static_cast<ptrdiff_t>(output.pos);
    }
  }
  // Reached only for a method StartDecoder did not accept.
  return Fail(error, "unsupported method"), -1;
}

}  // namespace

bool OpenZipEntry(const ZipArchive& archive, size_t index, ZipEntryStream* stream, std::string* error) {
  *stream = ZipEntryStream();
  if (index >= archive.entries.size()) return Fail(error, "no such entry");
  const ZipEntry& entry = archive.entries[index];
  if (entry.flags & (kFlagEncrypted | kFlagStrongEncryption)) return Fail(error, "the entry needs a password");
  const std::string_view bytes = archive.bytes;
  if (!Fits(bytes, entry.local_offset, kLocalSize) || U32(bytes, entry.local_offset) != kLocalSignature)
    return Fail(error, "the entry's local header is missing");
  const uint16_t name_len = U16(bytes, entry.local_offset + 26);
  // OpenZip leaves data_offset at 0 when it could not place the data after the local header.
  if (entry.data_offset == 0) return Fail(error, "the entry's data lies outside the file");
  const std::string_view local_name = bytes.substr(entry.local_offset + kLocalSize, name_len);
  // Under the UTF-8 flag with a valid name, the central name is the stored bytes; otherwise this
  // view is unused.
  const std::string_view central = (entry.flags & kFlagUtf8) && entry.name_valid ? std::string_view(entry.name) : "";
  // The names must agree byte for byte; for a CP437 name compare its decoded form.
  const bool same = (entry.flags & kFlagUtf8) ? (entry.name_valid ? local_name == central
                                                                   : Utf8FromUtf16(Utf16FromUtf8(local_name)) == entry.name)
                                              : Cp437ToUtf8(local_name) == entry.name;
  if (!same) return Fail(error, "the entry's local header names another file");
  // Offset 8 of the local header holds its compression method.
  if (U16(bytes, entry.local_offset + 8) != entry.method)
    return Fail(error, "the entry's local header gives another compression method");
  stream->entry = &entry;
  stream->data = bytes.substr(entry.data_offset, entry.compressed_size);
  stream->decoder.reset(new ZipDecoder());
  stream->decoder->method = entry.method;
  if (!StartDecoder(stream->decoder.get(), entry, stream->data, error)) {
    // Resetting runs ZipDecoderFree, which releases whatever StartDecoder had begun before
    // failing.
    stream->decoder.reset();
    return false;
  }
  return true;
}

ptrdiff_t ReadZipEntry(ZipEntryStream* stream, uint8_t* out, size_t capacity, std::string* error) {
  if (stream->decoder == nullptr) return Fail(error, "the entry is not open"), -1;
  if (stream->done) return 0;
  const ZipEntry& entry = *stream->entry;
  const ptrdiff_t n = Decode(stream->decoder.get(), stream->data, out, capacity, error);
  if (n < 0) return -1;
  // Checked before counting: with a declared size of 10 and 8 bytes produced, a piece of 5 fails
  // here instead of being returned.
  if (static_cast<uint64_t>(n) > entry.size - stream->produced)
    return Fail(error, "the entry holds more data than it declares"), -1;
  stream->produced += static_cast<uint64_t>(n);
  // The CRC is updated per piece; stream->crc starts at 0, the value crc32 takes as its start.
  stream->crc = ZipCrc32(stream->crc, out, static_cast<size_t>(n));
  // Size and CRC are checked only after Decode returns 0, so every byte has been counted first.
  if (n > 0) return n;
  stream->done = true;
  if (stream->produced != entry.size) return Fail(error, "the entry holds less data than it declares"), -1;
  if (stream->crc != entry.crc32) return Fail(error, "CRC-32 mismatch: the entry's data is damaged"), -1;
  return 0;
}

uint32_t ZipCrc32(uint32_t crc, const uint8_t* data, size_t size) {
  while (size > 0) {
    // Pieces of at most 1 GiB, because zlib's crc32 takes its length as a uInt.
    const uInt piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    crc = static_cast<uint32_t>(crc32(crc, data, piece));
    data += piece;
    size -= piece;
  }
  return crc;
}
