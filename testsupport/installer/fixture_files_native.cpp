/*
 * POSIX versions: ScratchFolder makes a unique folder with mkdtemp and removes its tree on
 * destruction, and MakeLink calls symlink.
 */
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "installer/fixture_files.h"

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; mkdtemp writes the created name into the pattern, and on
  // failure the path stays empty.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kr_installer.XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Natively remove_all removes links without entering them.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

bool MakeLink(const std::filesystem::path& link, const std::filesystem::path& target) {
  return symlink(target.c_str(), link.c_str()) == 0;
}
