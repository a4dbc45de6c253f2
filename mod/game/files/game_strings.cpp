/*
 * Reads string lists from the game's IFF files under GameData and keeps them in one global. Raw
 * "STR#" chunk bodies are cached per file for the whole load. Decoded, UTF-8 lists are cached per
 * file and list id, but only for one game language number, and are dropped when it changes.
 * GameString is the entry point, and ResetGameStrings clears everything except the module path
 * override.
 */
#include <cstring>
#include <fstream>

#include "mod/core/game_access/game_memory.h"
#include "mod/core/log.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/files/iff_files.h"

namespace {

constexpr char kStrChunkType[4] = {'S', 'T', 'R', '#'};

// file name -> its "STR#" bodies; an entry also for a file that could not be
// read, so each file is read from disk at most once per load.
using StrFileCache = std::map<std::string, StrChunkMap>;

struct GameStrings {
  StrFileCache files;
  // References handed out by StringTableCache point into this map; they stay valid until the
  // language changes or the strings are reset.
  std::map<std::pair<std::string, uint16_t>, std::vector<std::string>> lists;  // for `language` only
  // -1 makes the first lookup always take the language-change path.
  int language = -1;
  size_t files_read = 0;  // opened or tried
  // When not empty, it replaces the running module's path in GameFolderPath.
  std::filesystem::path module_override;
};

GameStrings g_strings;

}  // namespace

void OverrideGameModulePath(const std::filesystem::path& module_path) { g_strings.module_override = module_path; }

std::filesystem::path GameFolderPath() {
  const std::filesystem::path module =
      g_strings.module_override.empty() ? GameModulePath() : g_strings.module_override;
  // Taken apart in the path's own characters (wide on Windows), so nothing is
  // converted; the game's path uses "\" (or "/") whatever the host's rules.
  using Text = std::filesystem::path::string_type;
  using Char = Text::value_type;
  const Text& text = module.native();
  // The terminating zero lets find_last_of take the array as a C string of separators.
  const Char separators[] = {Char('\\'), Char('/'), Char(0)};
  const size_t separator = text.find_last_of(separators);
  return separator == Text::npos ? Text() : text.substr(0, separator + 1);
}

// The ASCII folder name is widened char by char, and the UTF-8 file name is appended with += so no
// extra separator is added.
std::filesystem::path GameDataPath(const std::string& file_name) {
  std::filesystem::path::string_type path = GameFolderPath().native();
  for (const char c : std::string("GameData\\")) path.push_back(static_cast<std::filesystem::path::value_type>(c));
  return std::filesystem::path(path) += std::filesystem::u8path(file_name);
}

// Opening at the end gives the size without reading. A size over kMaxGameFileBytes fails, while an
// empty file succeeds with no bytes.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxGameFileBytes) return false;
  bytes->assign(static_cast<size_t>(size), 0);
  file.seekg(0);
  if (size > 0 && !file.read(reinterpret_cast<char*>(bytes->data()), size)) return false;
  return true;
}

// The read attempt is counted even when it fails. A file that cannot be read or lacks the IFF
// magic gives an empty map, and a later chunk with the same id replaces an earlier one.
StrChunkMap ReadStrChunks(const std::string& file_name) {
  StrChunkMap lists;
  const std::filesystem::path path = GameDataPath(file_name);
  std::vector<uint8_t> bytes;
  ++g_strings.files_read;
  if (!ReadFileBytes(path, &bytes) || bytes.size() < kIffFileHeaderBytes || std::memcmp(bytes.data(), "IFF ", 4) != 0) {
    LogLine("strings: cannot read %s", path.u8string().c_str());
    return lists;
  }
  WalkIffChunks(bytes.data(), bytes.size(), [&lists](const IffChunkHeader& header, const uint8_t* body, size_t size) {
    if (std::memcmp(header.type, kStrChunkType, 4) == 0) lists[header.id] = StrListBody(body, body + size);
  });
  return lists;
}

// A language change clears only the decoded lists; raw file bodies stay cached because they do not
// depend on the language.
const std::vector<std::string>& StringTableCache(const std::string& file_name, uint16_t list_id) {
  const int language = GameLanguageNumber();
  if (language != g_strings.language) {
    g_strings.lists.clear();
    g_strings.language = language;
  }
  const auto key = std::make_pair(file_name, list_id);
  const auto cached = g_strings.lists.find(key);
  if (cached != g_strings.lists.end()) return cached->second;

  auto file = g_strings.files.find(file_name);
  // The empty map from an unreadable file is cached too, so that file is never read again in this
  // load.
  if (file == g_strings.files.end()) file = g_strings.files.emplace(file_name, ReadStrChunks(file_name)).first;
  std::vector<std::string> strings;
  const auto body = file->second.find(list_id);
  if (body != file->second.end()) {
    strings = DecodeStr(body->second, static_cast<uint8_t>(language));
    // A list with no entries for the current language is decoded again for the fallback language.
    if (strings.empty()) strings = DecodeStr(body->second, kFallbackLanguageCode);
  }
  for (std::string& s : strings) s = GameTextToUtf8(s);
  // Empty lists are cached as well, so a missing list is not looked up again.
  return g_strings.lists.emplace(key, std::move(strings)).first->second;
}

std::string GameString(const std::string& file_name, int32_t list_id, int32_t index) {
  // Negative indexes and list ids outside 16 bits give an empty string without touching the cache.
  if (index < 0 || list_id < 0 || list_id > 0xFFFF) return std::string();
  const std::vector<std::string>& list = StringTableCache(file_name, static_cast<uint16_t>(list_id));
  return static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::string();
}

size_t StrFilesRead() { return g_strings.files_read; }

// Everything except the override is cleared, so a test's chosen game folder survives a reset.
void ResetGameStrings() {
  const std::filesystem::path module_override = g_strings.module_override;
  g_strings = GameStrings();
  g_strings.module_override = module_override;
}
