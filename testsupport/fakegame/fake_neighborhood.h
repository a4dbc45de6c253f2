// A game folder of the test's own under the temporary folder, which the mod takes
// for the game's (through its module path), so neighbourhood and house files the
// test writes there are the ones the mod reads. Removed with the object.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "gamefiles/iff_writer.h"
#include "mod/game/files/iff_files.h"

class FakeNeighborhood {
 public:
  FakeNeighborhood() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = std::filesystem::temp_directory_path() / std::filesystem::u8path("kestrune house " + std::to_string(stamp));
    std::filesystem::create_directories(folder_);
    OverrideGameModulePath(folder_ / "Sims.exe");
  }
  ~FakeNeighborhood() {
    OverrideGameModulePath({});
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  FakeNeighborhood(const FakeNeighborhood&) = delete;
  FakeNeighborhood& operator=(const FakeNeighborhood&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  // The game folder's path with a relative Windows path ("UserData\\Houses\\...")
  // appended as text, as the mod builds it.
  std::filesystem::path InGameFolder(const std::string& relative) const {
    std::filesystem::path::string_type text = (folder_ / "").native();
    for (char c : relative) text.push_back(static_cast<std::filesystem::path::value_type>(c));
    return std::filesystem::path(text);
  }
  bool Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    return gamefiles::WriteFile(InGameFolder(relative), bytes);
  }

 private:
  std::filesystem::path folder_;
};
