// The game profile: everything particular to the game and the mod, one constant
// row that every operation of the installer's core takes with the game folder.
// Texts are UTF-8, relative paths are written with '/' between components, and
// nothing in a row is owned or freed at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A view of a constant array.
template <typename T>
struct ConstList {
  const T* items = nullptr;
  size_t count = 0;

  constexpr ConstList() = default;
  template <size_t N>
  constexpr ConstList(const T (&array)[N]) : items(array), count(N) {}

  constexpr const T* begin() const { return items; }
  constexpr const T* end() const { return items + count; }
  constexpr size_t size() const { return count; }
  constexpr bool empty() const { return count == 0; }
  constexpr const T& operator[](size_t i) const { return items[i]; }
};

struct RequiredFile {
  std::string_view path;
  std::string_view message;  // the whole text shown when the file is missing
};

// A game file that the mod replaces by its own build, the game's one kept beside.
struct ProxySpec {
  std::string_view game_file;
  std::string_view kept_game_file;
  std::string_view replacement_path;  // inside the release
  std::string_view marker;            // in the mod's build only; never empty
  uint64_t min_game_file_size = 0;    // bytes; the game's own file is no smaller
};

struct EmbeddedRelease {
  std::string_view release_version;
  const uint8_t* zip_bytes = nullptr;
  size_t zip_size = 0;
};

// Takes the game folder; a message refuses the install.
using ConflictCheck = std::optional<std::string> (*)(const std::filesystem::path& game_folder);

struct GameProfile {
  std::string_view display_name;
  std::string_view release_repo;  // owner/name of the releases; the online path only (empty: none)
  std::string_view steam_folder;  // under steamapps/common of a library
  ConstList<std::string_view> marker_files;
  ConstList<RequiredFile> required_files;
  std::string_view zip_root;
  std::string_view mod_library;  // the mod counts as installed exactly when it exists
  std::string_view version_file;
  ConstList<std::string_view> stale_files;
  ConstList<std::string_view> loader_files;
  ConstList<std::string_view> mod_folders;
  std::string_view launch_notes;   // "{game_dir}" stands for the game folder
  std::string_view game_subfolder;  // empty: none
  const ProxySpec* proxy = nullptr;
  ConflictCheck conflict_check = nullptr;
  // Bytes that our own loader file holds; uninstall leaves a loader file without
  // them (another product's) in place. Empty: every loader file is deleted.
  std::string_view loader_marker;
};

// The same bytes as the loader's own marker (loader/loader_marker.cpp).
constexpr std::string_view kKestruneLoaderMarker = "Kestrune loader 5f2c9e41-b7d3";

// This build's rows: The Sims Legacy Collection only.
extern const ConstList<GameProfile> GameProfiles;
