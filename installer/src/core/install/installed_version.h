// The installed-version file: one version text, written after installing a
// release that has one, and read to tell whether the mod is up to date.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A version file holds a few bytes; a larger one is taken for unreadable.
constexpr size_t kMaxVersionFileBytes = 64 * 1024;

// The file's text with white space trimmed at both ends; nothing when the file is
// missing, unreadable, too large or not UTF-8.
std::optional<std::string> ReadInstalledVersion(std::string_view version_file,
                                                const std::filesystem::path& game_folder);

// Creates the file's folder and puts the version text there as the whole file.
// False with the message for the user in *error.
bool WriteInstalledVersion(std::string_view version_file, const std::filesystem::path& game_folder,
                           std::string_view version, std::string* error);
