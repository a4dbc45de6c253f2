/*
 * Shared fixture helpers: building paths from '/'-separated UTF-8 text, writing and reading files,
 * checking existence without following links, and removing write permission.
 */
#include "installer/fixture_files.h"

#include <fstream>
#include <iterator>

std::filesystem::path Under(const std::filesystem::path& folder, std::string_view relative) {
  std::filesystem::path joined = folder;
  // Empty components are skipped, so "a//b/" and "/a/b" both give folder/a/b, and an empty text
  // gives folder.
  while (!relative.empty()) {
    const size_t slash = relative.find('/');
    const std::string_view component = relative.substr(0, slash);
    if (!component.empty()) joined /= std::filesystem::u8path(component.begin(), component.end());
    if (slash == std::string_view::npos) break;
    relative.remove_prefix(slash + 1);
  }
  return joined;
}

std::string Utf8Of(const std::filesystem::path& path) { return path.u8string(); }

std::filesystem::path ScratchFolder::operator/(std::string_view relative) const { return Under(path_, relative); }

void WriteFixtureFile(const std::filesystem::path& file, std::string_view bytes) {
  // Without an error_code, create_directories throws on failure; a failed open or write goes
  // unreported.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFixtureFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeFixtureFolder(const std::filesystem::path& folder) { std::filesystem::create_directories(folder); }

bool FixtureExists(const std::filesystem::path& path) {
  std::error_code error;
  // An error leaves the type none, counted as absent; a dangling link still counts as existing.
  const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

void MakeReadOnly(const std::filesystem::path& file) {
  // Removes write for owner, group and others; IsReadOnly checks only the owner's bit, through
  // links.
  std::filesystem::permissions(file, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

bool IsReadOnly(const std::filesystem::path& file) {
  return (std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write) ==
         std::filesystem::perms::none;
}
