// FileContainsMarker, natively.
#include <gtest/gtest.h>

#include "installer/fixture_files.h"
#include "installer/src/core/proxy/file_marker.h"

namespace {

TEST(FileContainsMarker, FindsTheMarkerAnywhereAlsoAcrossReadPieces) {
  const std::string marker = "Kestrune loader marker";
  struct Case {
    const char* name;
    size_t at;    // where the marker starts; npos: absent
    size_t size;  // of the whole file
  };
  // The size of the pieces the file is read in; the cases place the marker at, across and against
  // these boundaries.
  const size_t piece = 64 * 1024;
  const Case cases[] = {
      {"at the start", 0, 100},
      {"at the end", 100 - marker.size(), 100},
      {"split over two pieces", piece - 5, 3 * piece},
      {"ending a piece", piece - marker.size(), 3 * piece},
      {"starting a piece", 2 * piece, 3 * piece},
      {"absent", std::string::npos, 3 * piece},
      {"whole file", 0, marker.size()},
  };
  for (const Case& c : cases) {
    std::string bytes(c.size, 'K');
    if (c.at != std::string::npos) bytes.replace(c.at, marker.size(), marker);
    // A near miss just before a piece boundary must not count.
    if (c.at == std::string::npos) bytes.replace(piece - 3, marker.size() - 1, marker.substr(0, marker.size() - 1));
    ScratchFolder scratch;
    WriteFixtureFile(scratch / "file.dll", bytes);
    const MarkerSearch search = FileContainsMarker(scratch / "file.dll", marker);
    EXPECT_EQ(search.found, c.at != std::string::npos) << c.name;
    // Both a find and a miss leave error empty; only a failed read sets it.
    EXPECT_EQ(search.error, "") << c.name;
  }
}

TEST(FileContainsMarker, UnreadableFileIsAnErrorNamingIt) {
  ScratchFolder scratch;
  const MarkerSearch search = FileContainsMarker(scratch / "missing.dll", "marker");
  EXPECT_FALSE(search.found);
  // The error names the file and carries the system's message and code.
  EXPECT_EQ(search.error,
            "Failed to read " + Utf8Of(scratch / "missing.dll") + ": No such file or directory (os error 2)");
}

}  // namespace
