// Telling the mod's build of a file from anyone else's by a marker it holds.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct MarkerSearch {
  bool found = false;
  std::string error;  // set when the file could not be read: the message for the user
};

// Whether the marker occurs in the file as one run of bytes. The file is read in
// pieces, so its size does not matter.
MarkerSearch FileContainsMarker(const std::filesystem::path& file, std::string_view marker);
