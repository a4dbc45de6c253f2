/*
 * Lays out a game folder on disk for installer tests: the constructor writes Sims.exe and, if
 * asked, UIText.iff. InstallMod writes version.dll with the loader marker, and then each kModFiles
 * path, optionally with write bits removed from several files. PutForeignLoader replaces
 * version.dll with another product's bytes. Every path is built with Under.
 */
#include "installer/fake_game_folder.h"

#include "installer/fixture_files.h"

const std::vector<std::string_view> FakeGameFolder::kModFiles = {
    "Kestrune/Kestrune.dll",
    "Kestrune/Vocadell.exe",
    "Kestrune/prism.dll",
    "Kestrune/sounds/door.wav",
    "Kestrune/sounds/wall.wav",
    "Kestrune/docs/en.html",
    "Kestrune/licenses/Prism/prism/mpl-2.0.txt",
    "Kestrune/accessibility_installed_version.txt",
    "Kestrune/run/Kestrune_1.dll",
    "Kestrune/run/Kestrune_2.dll",
    "Kestrune/Kestrune.ini",
    "Kestrune/Kestrune.log",
    "Kestrune/Vocadell.log",
};

FakeGameFolder::FakeGameFolder(const std::filesystem::path& folder, bool ui_text) : path_(folder) {
  WriteFixtureFile(Under(path_, "Sims.exe"), kFakeGameBytes);
  if (ui_text) WriteFixtureFile(Under(path_, "GameData/UIText.iff"), "IFF FILE 2.5");
}

std::filesystem::path FakeGameFolder::operator/(std::string_view relative) const { return Under(path_, relative); }

void FakeGameFolder::InstallMod(const FakeModOptions& options) const {
  const std::filesystem::path loader = Under(path_, "version.dll");
  // The marker follows 203 leading bytes and is followed by two more, so it is found only by
  // searching.
  WriteFixtureFile(loader, "MZ\x90" + std::string(200, '\0') + std::string(options.loader_marker) + "\x01\x02");
  // Each file holds its own relative path and a newline, so no two contents match.
  for (std::string_view file : kModFiles) WriteFixtureFile(Under(path_, file), std::string(file) + "\n");
  if (options.read_only) {
    // Only the loader and four files in different subfolders lose their write bits.
    MakeReadOnly(loader);
    for (std::string_view file : {"Kestrune/Kestrune.dll", "Kestrune/sounds/door.wav", "Kestrune/run/Kestrune_1.dll",
                                  "Kestrune/licenses/Prism/prism/mpl-2.0.txt"}) {
      MakeReadOnly(Under(path_, file));
    }
  }
}

void FakeGameFolder::PutForeignLoader() const { WriteFixtureFile(Under(path_, "version.dll"), kForeignLoaderBytes); }
