// The game's data files: the IFF container, its "STR#" string lists, and the
// cached lookup through which the mod reads the game's own wording.
//
// The container parsers (iff_files.cpp) touch nothing but the bytes they are given,
// so the fuzz target links them alone; the file reading and the caches are in
// game_strings.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

constexpr size_t kIffFileHeaderBytes = 64;
constexpr size_t kIffChunkHeaderBytes = 76;
constexpr const char kIffHeaderText[] = "IFF FILE 2.5:TYPE FOLLOWED BY SIZE";
constexpr uint16_t kStrListFormat = 0xFFFD;
constexpr uint8_t kFallbackLanguageCode = 1;
// A data file above this size is refused as unreadable: a damaged file must not
// exhaust the game's memory.
constexpr uint64_t kMaxGameFileBytes = 64ull << 20;

// One chunk header as read (big-endian in the file).
struct IffChunkHeader {
  char type[4] = {};
  uint32_t size = 0;  // including the 76-byte header
  uint16_t id = 0;
};

// The body of a "STR#" chunk, as stored.
using StrListBody = std::vector<uint8_t>;
// (chunk type, chunk id) -> body.
using IffChunkMap = std::map<std::pair<std::string, uint16_t>, std::vector<uint8_t>>;
// list id -> body of every "STR#" chunk of one file.
using StrChunkMap = std::map<uint16_t, StrListBody>;

uint32_t ReadBigEndian32(const uint8_t* bytes, size_t offset);
// Every chunk after the file header, in file order, handed to visit(header, body,
// body_size). The walk stops at a chunk that claims less than its own header or
// more than the bytes left.
template <class Visit>
void WalkIffChunks(const uint8_t* bytes, size_t length, Visit&& visit);
// False (map untouched) for 63 bytes or fewer or without the exact header text;
// otherwise every chunk stored, a later (type, id) replacing an earlier one.
bool ReadIffChunks(const uint8_t* bytes, size_t length, IffChunkMap* chunks);
// The values of the entries with this language code, in order, as stored (game
// code page). A truncated entry ends the list before it.
std::vector<std::string> DecodeStr(const uint8_t* body, size_t length, uint8_t language_code);
std::vector<std::string> DecodeStr(const StrListBody& body, uint8_t language_code);

// The running game's folder, "GameData\" and the name; "GameData\" and the name
// when the module path has no separator.
std::filesystem::path GameDataPath(const std::string& file_name);
// The running game's folder with its trailing separator; empty without one.
std::filesystem::path GameFolderPath();
// The whole file; false when it cannot be opened or read, or is larger than
// kMaxGameFileBytes.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>* bytes);
// Every "STR#" body of the file at GameDataPath(file_name); empty (and one log
// line) when the file cannot be read or does not begin with "IFF ".
StrChunkMap ReadStrChunks(const std::string& file_name);

// The list's strings in the game's current language (UTF-8), falling back to code 1.
// The reference stays valid until the next change of the game's language.
const std::vector<std::string>& StringTableCache(const std::string& file_name, uint16_t list_id);
// String number index of the list; empty when there is none.
std::string GameString(const std::string& file_name, int32_t list_id, int32_t index);

// Data files opened (or tried) since the last reset: each at most once.
size_t StrFilesRead();
// Both caches emptied, as at a fresh load of the mod library.
void ResetGameStrings();

// Platform side: the full path of the process's main module; empty on failure.
std::filesystem::path GameModulePath();
// Tests: a module path used in place of the process's; an empty path restores it.
void OverrideGameModulePath(const std::filesystem::path& module_path);

template <class Visit>
void WalkIffChunks(const uint8_t* bytes, size_t length, Visit&& visit) {
  if (length < kIffFileHeaderBytes + kIffChunkHeaderBytes) return;
  size_t p = kIffFileHeaderBytes;
  while (length - p >= kIffChunkHeaderBytes) {
    IffChunkHeader header;
    for (int i = 0; i < 4; ++i) header.type[i] = static_cast<char>(bytes[p + static_cast<size_t>(i)]);
    header.size = ReadBigEndian32(bytes, p + 4);
    // Compared with what is left, not as p + size: that sum wraps in the 32-bit build.
    if (header.size < kIffChunkHeaderBytes || header.size > length - p) return;
    header.id = static_cast<uint16_t>(bytes[p + 8] << 8 | bytes[p + 9]);
    visit(header, bytes + p + kIffChunkHeaderBytes, header.size - kIffChunkHeaderBytes);
    p += header.size;
  }
}
