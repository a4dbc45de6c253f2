// A fake game folder for the installer's tests: Sims.exe, optionally
// GameData/UIText.iff, and on request the mod as a played install leaves it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "installer/src/core/install/game_profile.h"

struct FakeModOptions {
  std::string_view loader_marker = kKestruneLoaderMarker;  // put into version.dll between other bytes
  bool read_only = false;  // version.dll and files all over the mod folder read-only
};

// Another product's version.dll.
constexpr std::string_view kForeignLoaderBytes = "MZ\x90 another product's proxy library";
constexpr std::string_view kFakeGameBytes = "MZ the game";

class FakeGameFolder {
 public:
  // Lays the folder out (creating it when needed).
  explicit FakeGameFolder(const std::filesystem::path& folder, bool ui_text = true);

  const std::filesystem::path& path() const { return path_; }
  // A path under the folder, written with '/' (UTF-8).
  std::filesystem::path operator/(std::string_view relative) const;

  // version.dll beside Sims.exe, and the mod folder with the mod library, the
  // speech host, sounds, docs, licences, the version file, run/ copies of the mod
  // library, Kestrune.ini and the logs (kModFiles).
  void InstallMod(const FakeModOptions& options = {}) const;
  static const std::vector<std::string_view> kModFiles;

  // Another product's version.dll in place of ours.
  void PutForeignLoader() const;

 private:
  std::filesystem::path path_;
};
