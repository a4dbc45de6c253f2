/*
 * Builds fake Steam layouts: AddRoot creates a root's steamapps folder, writes libraryfolders.vdf
 * when libraries are given, and records the root. AddGame lays a FakeGameFolder in a library's
 * common folder, and RootTexts returns the recorded roots in UTF-8 in the order added.
 */
#include "installer/fake_steam.h"

#include "installer/fixture_files.h"

std::string LibraryListText(const std::vector<std::filesystem::path>& libraries) {
  std::string text = "\"libraryfolders\"\n{\n";
  for (size_t i = 0; i < libraries.size(); ++i) {
    std::string escaped;
    // Only backslashes are doubled, so C:\Games becomes C:\\Games.
    for (char c : Utf8Of(libraries[i])) {
      escaped.push_back(c);
      if (c == '\\') escaped.push_back('\\');
    }
    // Entries are keyed "0", "1", ... by position, and their other values are identical in each
    // entry.
    text += "\t\"" + std::to_string(i) + "\"\n\t{\n";
    text += "\t\t\"path\"\t\t\"" + escaped + "\"\n";
    text += "\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"4417346021185\"\n";
    text += "\t\t\"apps\"\n\t\t{\n\t\t\t\"3314060\"\t\t\"1861248021\"\n\t\t}\n\t}\n";
  }
  return text + "}\n";
}

std::filesystem::path FakeSteam::AddRoot(const std::filesystem::path& root,
                                         const std::vector<std::filesystem::path>& libraries) {
  MakeFixtureFolder(Under(root, "steamapps"));
  // With no libraries, only the steamapps folder is made.
  if (!libraries.empty()) WriteFixtureFile(Under(root, "steamapps/libraryfolders.vdf"), LibraryListText(libraries));
  roots_.push_back(root);
  return root;
}

FakeGameFolder FakeSteam::AddGame(const std::filesystem::path& library, bool ui_text) const {
  return FakeGameFolder(Under(library, "steamapps/common/The Sims Legacy Collection"), ui_text);
}

std::vector<std::string> FakeSteam::RootTexts() const {
  std::vector<std::string> texts;
  for (const std::filesystem::path& root : roots_) texts.push_back(Utf8Of(root));
  return texts;
}
