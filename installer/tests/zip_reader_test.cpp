// The ZIP reader and the entry name rule, natively, over the archives that
// make_test_zips.py lays out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "installer/src/core/install/zip_names.h"
#include "installer/src/core/install/zip_reader.h"

namespace {

// Reads a fixture from the KR_TEST_ZIPS folder as raw bytes; a missing file yields an empty string
// rather than an error, so the later OpenZip call is what reports it.
std::string ReadTestZip(const std::string& name) {
  std::ifstream in(std::string(KR_TEST_ZIPS) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The whole entry through ReadZipEntry in small uneven pieces, so that decoders
// resume mid-stream; empty with the error on failure.
bool ReadAll(const ZipArchive& archive, size_t index, std::string* data, std::string* error) {
  // The stream is local to this call, so each ReadAll decodes the entry from its start.
  ZipEntryStream stream;
  if (!OpenZipEntry(archive, index, &stream, error)) return false;
  uint8_t piece[1000];
  for (;;) {
    // The request shrinks by the bytes read so far modulo 7, giving sizes between 994 and 1000;
    // after a first full read of 1000 bytes, 1000 % 7 = 6, so the next request is 994.
    const ptrdiff_t got = ReadZipEntry(&stream, piece, sizeof piece - (data->size() % 7), error);
    // A negative count is a failure with the error already set; zero marks the end of the entry.
    if (got < 0) return false;
    if (got == 0) return true;
    data->append(reinterpret_cast<const char*>(piece), static_cast<size_t>(got));
  }
}

TEST(ZipReader, DecodesEveryMethod) {
  const std::string expected = ReadTestZip("method_data.bin");
  // With at most 1000 bytes per read, this size forces more than 150 reads, so every decoder must
  // resume many times.
  ASSERT_GT(expected.size(), 150000u);
  struct Case {
    const char* zip;
    uint16_t method;
    std::string content;
  };
  // The numbers are the ZIP method ids: stored, deflate, deflate64, bzip2, LZMA, zstd and xz. The
  // last three archives use known methods with a missing end marker, Zip64 fields and a data
  // descriptor.
  const Case cases[] = {
      {"method_0.zip", 0, expected},   {"method_8.zip", 8, expected},   {"method_9.zip", 9, expected},
      {"method_12.zip", 12, expected}, {"method_14.zip", 14, expected}, {"method_93.zip", 93, expected},
      {"method_95.zip", 95, expected}, {"deflate64_long.zip", 9, ReadTestZip("deflate64_long.bin")},
      {"method_14_no_end_marker.zip", 14, expected},
      {"zip64.zip", 8, expected},      {"descriptor.zip", 8, expected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    const std::string bytes = ReadTestZip(c.zip);
    ZipArchive archive;
    std::string error;
    // An ASSERT inside the loop ends the whole test at the first archive that fails; SCOPED_TRACE
    // names that archive.
    ASSERT_TRUE(OpenZip(bytes, &archive, &error)) << error;
    ASSERT_GE(archive.entries.size(), 1u);
    // Only the first entry of each archive is decoded and compared.
    EXPECT_EQ(archive.entries[0].method, c.method);
    std::string data;
    ASSERT_TRUE(ReadAll(archive, 0, &data, &error)) << error;
    EXPECT_TRUE(data == c.content) << "sizes " << data.size() << " and " << c.content.size();
  }
}

TEST(ZipReader, RefusesWhatItCannotRead) {
  struct Case {
    const char* zip;
    size_t entry;  // SIZE_MAX: OpenZip itself fails
    const char* error;
  };
  const Case cases[] = {
      {"not_a_zip.zip", SIZE_MAX, "no end of central directory record (not a zip archive, or truncated)"},
      {"truncated.zip", SIZE_MAX, "no end of central directory record (not a zip archive, or truncated)"},
      {"overlap.zip", SIZE_MAX, "entries of the archive overlap"},
      {"encrypted.zip", 2, "the entry needs a password"},
      {"method99.zip", 2, "compression method 99 is not supported"},
      {"local_name.zip", 2, "the entry's local header names another file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    const std::string bytes = ReadTestZip(c.zip);
    ZipArchive archive;
    std::string error;
    const bool opened = OpenZip(bytes, &archive, &error);
    // Archives whose central directory is rejected fail in OpenZip itself; the other cases must
    // open and then fail in OpenZipEntry.
    if (c.entry == SIZE_MAX) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(error, c.error);
      continue;
    }
    ASSERT_TRUE(opened) << error;
    ZipEntryStream stream;
    // Passwords, unknown methods and mismatched local names are refused per entry when it is
    // opened, while the archive itself still lists.
    EXPECT_FALSE(OpenZipEntry(archive, c.entry, &stream, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ZipReader, DataMustMatchItsDeclaration) {
  struct Case {
    const char* zip;
    size_t entry;
    const char* error;
  };
  const Case cases[] = {
      {"longer.zip", 2, "the entry holds more data than it declares"},
      {"five_bad_crc.zip", 2, "CRC-32 mismatch: the entry's data is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    const std::string bytes = ReadTestZip(c.zip);
    ZipArchive archive;
    std::string error, data;
    ASSERT_TRUE(OpenZip(bytes, &archive, &error)) << error;
    // These entries open cleanly; the fault shows only while their data is streamed.
    EXPECT_FALSE(ReadAll(archive, c.entry, &data, &error));
    EXPECT_EQ(error, c.error);
  }
  // A declared size is a ceiling even when the data is damaged in other ways:
  // nothing beyond it ever reaches the caller.
  const std::string bytes = ReadTestZip("longer.zip");
  ZipArchive archive;
  std::string error, data;
  ASSERT_TRUE(OpenZip(bytes, &archive, &error));
  // The result is ignored here because only the amount delivered before the failure matters.
  ReadAll(archive, 2, &data, &error);
  EXPECT_LE(data.size(), 10u);
}

TEST(ZipReader, ReadsNamesAndKinds) {
  std::string error;
  ZipArchive archive;
  const std::string cp437 = ReadTestZip("cp437.zip");
  ASSERT_TRUE(OpenZip(cp437, &archive, &error));
  EXPECT_EQ(archive.entries[0].name, "caf\xC3\xA9.txt");  // 0x82 in CP437 is é

  const std::string utf8 = ReadTestZip("unsafe_utf8.zip");
  ASSERT_TRUE(OpenZip(utf8, &archive, &error));
  // A bad name does not stop OpenZip; it is recorded in the entry's name_valid flag.
  EXPECT_FALSE(archive.entries[2].name_valid);

  const std::string link = ReadTestZip("symlink.zip");
  ASSERT_TRUE(OpenZip(link, &archive, &error));
  EXPECT_TRUE(IsZipRegular(archive.entries[0]));
  EXPECT_FALSE(IsZipRegular(archive.entries[2]));

  const std::string folders = ReadTestZip("folders_only.zip");
  ASSERT_TRUE(OpenZip(folders, &archive, &error));
  EXPECT_TRUE(IsZipFolder(archive.entries[0]));
  // A folder entry also counts as regular, so IsZipRegular does not exclude folders.
  EXPECT_TRUE(IsZipRegular(archive.entries[0]));
}

TEST(ZipReader, RefusesArchivesBeyondItsLimits) {
  // An end record that declares 100001 entries, and one entry that declares 2 GiB.
  std::string error;
  ZipArchive archive;
  // 100001 does not fit 16 bits: the count comes from a Zip64 end record.
  std::string zip64;
  // Little-endian writers, as ZIP stores every integer.
  auto put16 = [](std::string* s, uint16_t v) { s->push_back(char(v & 0xFF)), s->push_back(char(v >> 8)); };
  auto put32 = [&](std::string* s, uint32_t v) { put16(s, uint16_t(v)), put16(s, uint16_t(v >> 16)); };
  auto put64 = [&](std::string* s, uint64_t v) { put32(s, uint32_t(v)), put32(s, uint32_t(v >> 32)); };
  // Zip64 end record: record size 44, versions 45, disk numbers 0, and 100001 entries both on this
  // disk and in total, with directory size and offset 0.
  put32(&zip64, 0x06064b50), put64(&zip64, 44), put16(&zip64, 45), put16(&zip64, 45), put32(&zip64, 0),
      put32(&zip64, 0), put64(&zip64, 100001), put64(&zip64, 100001), put64(&zip64, 0), put64(&zip64, 0);
  // Zip64 locator: disk 0, the Zip64 record at offset 0, one disk in total.
  put32(&zip64, 0x07064b50), put32(&zip64, 0), put64(&zip64, 0), put32(&zip64, 1);
  // Classic end record whose counts, size and offset are all ones, so the reader must take its
  // values from the Zip64 record.
  put32(&zip64, 0x06054b50), put16(&zip64, 0), put16(&zip64, 0), put16(&zip64, 0xFFFF), put16(&zip64, 0xFFFF),
      put32(&zip64, 0xFFFFFFFF), put32(&zip64, 0xFFFFFFFF), put16(&zip64, 0);
  // The refusal comes from the declared count alone, since the directory it points to is empty.
  EXPECT_FALSE(OpenZip(zip64, &archive, &error));
  EXPECT_EQ(error, "the archive holds more than 100000 entries");

  std::string big;
  // One central directory header: versions 20, method 0, compressed size 10, uncompressed size
  // 0x80000000 (2 GiB), a one-byte name, local header at offset 0.
  put32(&big, 0x02014b50), put16(&big, 20), put16(&big, 20), put16(&big, 0), put16(&big, 0), put32(&big, 0),
      put32(&big, 0), put32(&big, 10), put32(&big, 0x80000000u), put16(&big, 1), put16(&big, 0), put16(&big, 0),
      put16(&big, 0), put16(&big, 0), put32(&big, 0), put32(&big, 0);
  big += "x";
  // 46 bytes of fixed header plus the one-byte name give 47.
  const uint32_t dir_size = static_cast<uint32_t>(big.size());
  // End record: one entry on the disk and in total, directory of 47 bytes at offset 0.
  put32(&big, 0x06054b50), put16(&big, 0), put16(&big, 0), put16(&big, 1), put16(&big, 1), put32(&big, dir_size),
      put32(&big, 0), put16(&big, 0);
  EXPECT_FALSE(OpenZip(big, &archive, &error));
  // The 2 GiB declared for one entry exceeds the limit even though no entry data exists.
  EXPECT_EQ(error, "the archive declares more than 1 GiB of data");
}

TEST(ZipNames, SplitsSafeNamesAndRefusesTheRest) {
  struct Case {
    std::string name;
    std::vector<std::string> components;  // empty: refused
  };
  // Empty and single-dot components inside a path collapse, but a leading "./" is refused.
  // Backslash splits like slash, and a trailing slash is dropped. Device names are refused with or
  // without an extension and in any case, while COM10 passes. Trailing dots or spaces are refused,
  // as are names of 256 bytes, whereas 255 pass. The installer's own dot-prefixed and
  // .kestrune-kept names are refused in any case.
  const Case cases[] = {
      {"version.dll", {"version.dll"}},
      {"Kestrune/sounds/door.wav", {"Kestrune", "sounds", "door.wav"}},
      {"a//b", {"a", "b"}},
      {"x/./y", {"x", "y"}},
      {"dir/", {"dir"}},
      {"a\\b", {"a", "b"}},
      {"conference.txt", {"conference.txt"}},
      {"COM10", {"COM10"}},
      {"caf\xC3\xA9.txt", {"caf\xC3\xA9.txt"}},
      {"../x", {}},
      {"/x", {}},
      {"\\x", {}},
      {"C:x", {}},
      {"./x", {}},
      {"a/../b", {}},
      {"a\\..\\b", {}},
      {"\\\\s\\h\\x", {}},
      {"//s/h/x", {}},
      {"x.dll:s", {}},
      {"NUL.txt", {}},
      {"con", {}},
      {"a/Aux.tar.gz", {}},
      {"COM1", {}},
      {"lpt9.log", {}},
      {"CONIN$", {}},
      {"conout$.txt", {}},
      {"COM\xC2\xB9", {}},
      {"Kestrune./x", {}},
      {"x/name ", {}},
      {"a\tb", {}},
      {std::string("a\0b", 3), {}},
      {"a<b", {}},
      {"a>b", {}},
      {"a\"b", {}},
      {"a|b", {}},
      {"a?b", {}},
      {"a*b", {}},
      {std::string(256, 'n'), {}},
      {std::string(255, 'n'), {std::string(255, 'n')}},
      {"", {}},
      {"/", {}},
      {".kestrune-install-part-0", {}},
      {"Kestrune/.KESTRUNE-INSTALL-old-3", {}},
      {"a/.kestrune-install-x/b", {}},
      {"version.dll.kestrune-kept", {}},
      {"Version.DLL.Kestrune-Kept", {}},
      {"kestrune-install-part-0", {"kestrune-install-part-0"}},
      {"version.dll.kestrune-kept.txt", {"version.dll.kestrune-kept.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> components;
    const bool safe = SplitSafeEntryPath(c.name, true, &components);
    // An empty expected list stands for refusal.
    EXPECT_EQ(safe, !c.components.empty());
    if (safe) {
      // Components are compared only for accepted names; what a refused call leaves in them is not
      // checked.
      EXPECT_EQ(components, c.components);
    }
  }
  std::vector<std::string> components;
  // With the validity flag false, even a plain name is refused.
  EXPECT_FALSE(SplitSafeEntryPath("fine.txt", false, &components)) << "invalid UTF-8 under the flag";
}

}  // namespace
