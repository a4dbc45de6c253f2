// InstallFromZipFile of a ~50 MB release-like archive against `unzip -q -o` of
// the same archive: a fresh target folder on the same file system for every run,
// the archive in the page cache, the two alternating, median of 5 each. Built
// optimised and without the sanitizers (see CMakeLists.txt).
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/src/core/install/game_profile.h"
#include "installer/src/core/install/zip_install.h"
#include "installer/src/core/install/zip_reader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool RunUnzip(const std::string& zip, const fs::path& target) {
  const std::string dir = target.string();
  const char* argv[] = {"unzip", "-q", "-o", zip.c_str(), "-d", dir.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "unzip", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  const std::string zip = KR_BENCH_ZIP;
  std::ifstream in(zip, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ZipArchive archive;
  std::string error;
  if (!OpenZip(bytes, &archive, &error)) {
    std::printf("cannot open %s: %s\n", zip.c_str(), error.c_str());
    return 1;
  }
  uint64_t total = 0;
  for (const ZipEntry& entry : archive.entries) total += entry.size;
  const double megabytes = static_cast<double>(total) / 1e6;

  // Beside the archive, so both write to the same file system.
  const fs::path base = fs::path(zip).parent_path() / "bench_targets";
  fs::remove_all(base);
  fs::create_directories(base);
  const GameProfile& profile = GameProfiles[0];
  std::vector<double> ours, theirs;
  RunUnzip(zip, base / "warm");  // page cache and unzip's own start
  for (int run = 0; run < 5; ++run) {
    const fs::path a = base / ("ours" + std::to_string(run));
    const fs::path b = base / ("unzip" + std::to_string(run));
    fs::create_directories(a);
    fs::create_directories(b);
    Clock::time_point start = Clock::now();
    const InstallResult result = InstallFromZipFile(zip, profile, a);
    ours.push_back(Seconds(start));
    if (!result.ok) {
      std::printf("install failed: %s\n", result.error.c_str());
      return 1;
    }
    start = Clock::now();
    if (!RunUnzip(zip, b)) {
      std::printf("unzip failed\n");
      return 1;
    }
    theirs.push_back(Seconds(start));
    fs::remove_all(a);
    fs::remove_all(b);
  }
  fs::remove_all(base);
  const double ours_rate = megabytes / Median(ours), unzip_rate = megabytes / Median(theirs);
  std::printf("archive: %zu entries, %.1f MB uncompressed, %.1f MB compressed\n", archive.entries.size(), megabytes,
              static_cast<double>(bytes.size()) / 1e6);
  std::printf("InstallFromZipFile: median %.3f s (%.0f MB/s)\n", Median(ours), ours_rate);
  std::printf("unzip -q -o:        median %.3f s (%.0f MB/s)\n", Median(theirs), unzip_rate);
  std::printf("throughput ratio %.2f (budget >= 0.80): %s\n", ours_rate / unzip_rate,
              ours_rate >= 0.8 * unzip_rate ? "within" : "OVER BUDGET");
  return 0;
}
