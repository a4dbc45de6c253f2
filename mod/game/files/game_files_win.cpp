#include <windows.h>

#include <string>

#include "mod/game/files/iff_files.h"

std::filesystem::path GameModulePath() {
  // Wide, so that a game folder outside the ANSI code page still works; long
  // paths get a larger buffer.
  std::wstring buffer(MAX_PATH, L'\0');
  for (int tries = 0; tries < 4; ++tries) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    buffer.resize(buffer.size() * 4);
  }
  return {};
}
