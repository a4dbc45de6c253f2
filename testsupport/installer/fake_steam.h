// Fake Steam installations for the installer's tests: roots, each with its
// steamapps folder and library list, and libraries that hold the game.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "installer/fake_game_folder.h"

// The library list Steam writes, listing the libraries in order with their
// backslashes doubled.
std::string LibraryListText(const std::vector<std::filesystem::path>& libraries);

class FakeSteam {
 public:
  // A root: <root>/steamapps and, when libraries are given, its
  // libraryfolders.vdf listing them.
  std::filesystem::path AddRoot(const std::filesystem::path& root,
                                const std::vector<std::filesystem::path>& libraries = {});
  // The game in a library or root: <library>/steamapps/common/The Sims Legacy Collection.
  FakeGameFolder AddGame(const std::filesystem::path& library, bool ui_text = true) const;
  // The roots added, in order, as Steam's values would hold them (UTF-8).
  std::vector<std::string> RootTexts() const;

 private:
  std::vector<std::filesystem::path> roots_;
};
