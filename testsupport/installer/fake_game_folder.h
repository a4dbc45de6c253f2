// Fake game folders and Steam installations for the installer's tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view kLegacySteamFolder = "The Sims Legacy Collection";

// Sims.exe and, with ui_text, GameData/UIText.iff.
void MakeFakeGameFolder(const std::filesystem::path& game_folder, bool ui_text = true);

struct FakeModOptions {
  std::string_view loader_marker;  // put into version.dll between other bytes
  bool read_only = false;          // version.dll and files all over the mod folder read-only
};

// Files of the mod folder that InstallFakeMod writes, relative to the game folder.
extern const std::vector<std::string_view> kFakeModFiles;

// The mod as a played install leaves it: version.dll beside Sims.exe, and the mod
// folder with the mod library, the speech host, sounds, docs, the version file,
// run/ copies of the mod library, Kestrune.ini and the logs.
void InstallFakeMod(const std::filesystem::path& game_folder, const FakeModOptions& options);

// Another product's version.dll.
constexpr std::string_view kForeignLoaderBytes = "MZ\x90 another product's proxy library";
void PutForeignLoader(const std::filesystem::path& game_folder);

// A Steam root or library: <folder>/steamapps; for a root with libraries, the
// libraryfolders.vdf that lists them in order, as Steam writes it (backslashes
// doubled).
void MakeSteamRoot(const std::filesystem::path& root, const std::vector<std::filesystem::path>& libraries);
std::string LibraryListText(const std::vector<std::filesystem::path>& libraries);
// The game under a library or root: <library>/steamapps/common/<steam folder>.
std::filesystem::path PutGameInLibrary(const std::filesystem::path& library, bool ui_text = true);
