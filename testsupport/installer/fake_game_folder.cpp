#include "installer/fake_game_folder.h"

#include "installer/fixture_files.h"

const std::vector<std::string_view> kFakeModFiles = {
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

void MakeFakeGameFolder(const std::filesystem::path& game_folder, bool ui_text) {
  WriteFixtureFile(Under(game_folder, "Sims.exe"), "MZ the game");
  if (ui_text) WriteFixtureFile(Under(game_folder, "GameData/UIText.iff"), "IFF FILE 2.5");
}

void InstallFakeMod(const std::filesystem::path& game_folder, const FakeModOptions& options) {
  const std::filesystem::path loader = Under(game_folder, "version.dll");
  WriteFixtureFile(loader, "MZ\x90" + std::string(200, '\0') + std::string(options.loader_marker) + "\x01\x02");
  for (std::string_view file : kFakeModFiles) WriteFixtureFile(Under(game_folder, file), std::string(file) + "\n");
  if (options.read_only) {
    MakeReadOnly(loader);
    for (std::string_view file : {"Kestrune/Kestrune.dll", "Kestrune/sounds/door.wav", "Kestrune/run/Kestrune_1.dll",
                                  "Kestrune/licenses/Prism/prism/mpl-2.0.txt"}) {
      MakeReadOnly(Under(game_folder, file));
    }
  }
}

void PutForeignLoader(const std::filesystem::path& game_folder) {
  WriteFixtureFile(Under(game_folder, "version.dll"), kForeignLoaderBytes);
}

std::string LibraryListText(const std::vector<std::filesystem::path>& libraries) {
  std::string text = "\"libraryfolders\"\n{\n";
  for (size_t i = 0; i < libraries.size(); ++i) {
    std::string escaped;
    for (char c : Utf8Of(libraries[i])) {
      escaped.push_back(c);
      if (c == '\\') escaped.push_back('\\');
    }
    text += "\t\"" + std::to_string(i) + "\"\n\t{\n";
    text += "\t\t\"path\"\t\t\"" + escaped + "\"\n";
    text += "\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"4417346021185\"\n";
    text += "\t\t\"apps\"\n\t\t{\n\t\t\t\"3314060\"\t\t\"1861248021\"\n\t\t}\n\t}\n";
  }
  return text + "}\n";
}

void MakeSteamRoot(const std::filesystem::path& root, const std::vector<std::filesystem::path>& libraries) {
  MakeFixtureFolder(Under(root, "steamapps"));
  if (!libraries.empty()) WriteFixtureFile(Under(root, "steamapps/libraryfolders.vdf"), LibraryListText(libraries));
}

std::filesystem::path PutGameInLibrary(const std::filesystem::path& library, bool ui_text) {
  const std::filesystem::path game = Under(Under(library, "steamapps/common"), kLegacySteamFolder);
  MakeFakeGameFolder(game, ui_text);
  return game;
}
