#include "native/fake_house_files.h"

#include "mod/game/house/house_files.h"

std::wstring& FakeSavedGamesFolder() {
  static std::wstring folder;
  return folder;
}

std::set<std::wstring>& FakeExistingFiles() {
  static std::set<std::wstring> files;
  return files;
}

std::wstring SavedGamesFolder() { return FakeSavedGamesFolder(); }

std::wstring AnsiPathToWide(const std::string& text) {
  std::wstring wide;
  for (const char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

bool HouseFileExists(const std::filesystem::path& path) {
  std::error_code error;
  // A path exists if listed as a wide string or if it is a real regular file; a filesystem error
  // counts as absent.
  return FakeExistingFiles().count(path.wstring()) != 0 || std::filesystem::is_regular_file(path, error);
}
