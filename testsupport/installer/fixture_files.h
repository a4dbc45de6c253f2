// Files and folders for the installer's tests, made without the code under test.
// Relative paths are UTF-8 with '/' between components.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A fresh folder for one test, removed with everything in it afterwards; links in
// it are removed, never entered.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

std::filesystem::path Under(const std::filesystem::path& folder, std::string_view relative);
// The path as UTF-8.
std::string Utf8Of(const std::filesystem::path& path);

// Writes the file (binary, replacing it), creating missing folders.
void WriteFixtureFile(const std::filesystem::path& file, std::string_view bytes);
// The file's bytes; "<missing>" when it cannot be read.
std::string ReadFixtureFile(const std::filesystem::path& file);
void MakeFixtureFolder(const std::filesystem::path& folder);
// True when the path or a link there exists (links not followed).
bool FixtureExists(const std::filesystem::path& path);
void MakeReadOnly(const std::filesystem::path& file);
bool IsReadOnly(const std::filesystem::path& file);

// A link at link naming target (a folder or a file). Under Wine a link made with
// CreateSymbolicLinkW is reported made but nothing is created, so there the
// system's ln makes it. False when it could not be made.
bool MakeLink(const std::filesystem::path& link, const std::filesystem::path& target);
