#include "installer/src/core/proxy/file_marker.h"

#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/game_paths.h"
#include "installer/src/core/install/installer_messages.h"

MarkerSearch FileContainsMarker(const std::filesystem::path& file, std::string_view marker) {
  MarkerSearch search;
  if (marker.empty()) {
    search.found = true;
    return search;
  }
  // The last marker.size() - 1 bytes of what was read, so that a marker split
  // between two pieces is found.
  std::string window;
  const int error = ReadFilePieces(file, [&](const char* data, size_t size) {
    window.append(data, size);
    if (window.find(marker) != std::string::npos) {
      search.found = true;
      return false;
    }
    if (window.size() >= marker.size()) window.erase(0, window.size() - (marker.size() - 1));
    return true;
  });
  if (error != 0) {
    search.found = false;
    search.error = FillIn(kMsgReadFailed, {PathUtf8(file), OsErrorText(error)});
  }
  return search;
}
