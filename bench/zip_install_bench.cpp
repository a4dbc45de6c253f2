// InstallFromZipFile of a ~50 MB release-like archive against `unzip -q -o` of
// the same archive: a fresh target folder on the same file system for every run,
// the archive in the page cache, the two alternating, median of 5 each. Built
// optimised and without the sanitizers (see CMakeLists.txt).
#include <spawn.h>
#include <sys/resource.h>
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

// Passed to posix_spawnp so unzip runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wall-clock seconds since `from`, on the steady clock so clock adjustments cannot skew a run.
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// User plus system time of this process (who = RUSAGE_SELF) or its waited-for
// children (RUSAGE_CHILDREN), in seconds.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Minor page faults of this process or of its waited-for children, read the same way as
// CpuSeconds; callers take differences of two readings.
long MinorFaults(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_minflt;
}

// Takes a copy so the caller's order is kept; needs at least one value. With the five runs, index
// 2 is the middle one; with an even count it picks the upper of the two middles.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Extracts with the system unzip into `target` and reports success only for a normal exit with
// status 0.
bool RunUnzip(const std::string& zip, const fs::path& target) {
  const std::string dir = target.string();
  const char* argv[] = {"unzip", "-q", "-o", zip.c_str(), "-d", dir.c_str(), nullptr};
  pid_t pid;
  // posix_spawnp searches PATH for "unzip"; the const_cast is needed because the call takes a
  // non-const argv.
  if (posix_spawnp(&pid, "unzip", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  // Waiting is required: RUSAGE_CHILDREN counts only children that have been waited for, so the
  // CPU and fault readings after this call include the run.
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
  // Both rates divide this uncompressed size, so they compare like with like.
  const double megabytes = static_cast<double>(total) / 1e6;

  // Beside the archive, so both write to the same file system.
  const fs::path base = fs::path(zip).parent_path() / "bench_targets";
  // Clears targets left by an earlier run so each run writes into an empty folder.
  fs::remove_all(base);
  fs::create_directories(base);
  const GameProfile& profile = GameProfiles[0];
  std::vector<double> ours, theirs, ours_cpu, theirs_cpu, ours_faults, theirs_faults;
  // The warm-up result is ignored; its folder is removed only with `base` at the end.
  RunUnzip(zip, base / "warm");  // page cache and unzip's own start
  for (int run = 0; run < 5; ++run) {
    const fs::path a = base / ("ours" + std::to_string(run));
    const fs::path b = base / ("unzip" + std::to_string(run));
    fs::create_directories(a);
    fs::create_directories(b);
    Clock::time_point start = Clock::now();
    double cpu = CpuSeconds(RUSAGE_SELF);
    long faults = MinorFaults(RUSAGE_SELF);
    const InstallResult result = InstallFromZipFile(zip, profile, a);
    ours.push_back(Seconds(start));
    ours_cpu.push_back(CpuSeconds(RUSAGE_SELF) - cpu);
    ours_faults.push_back(static_cast<double>(MinorFaults(RUSAGE_SELF) - faults));
    if (!result.ok) {
      std::printf("install failed: %s\n", result.error.c_str());
      return 1;
    }
    start = Clock::now();
    // The children's totals are cumulative, including the warm-up, so only the difference around
    // this one unzip is kept.
    cpu = CpuSeconds(RUSAGE_CHILDREN);
    faults = MinorFaults(RUSAGE_CHILDREN);
    if (!RunUnzip(zip, b)) {
      std::printf("unzip failed\n");
      return 1;
    }
    theirs.push_back(Seconds(start));
    theirs_cpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpu);
    theirs_faults.push_back(static_cast<double>(MinorFaults(RUSAGE_CHILDREN) - faults));
    // Each pair is deleted before the next run, so every run starts from new, empty folders.
    fs::remove_all(a);
    fs::remove_all(b);
  }
  fs::remove_all(base);
  // For example, 50 MB in a 0.5 s median gives 100 MB/s; ours at 85 MB/s against unzip at 100
  // gives ratio 0.85, within the 0.80 budget.
  const double ours_rate = megabytes / Median(ours), unzip_rate = megabytes / Median(theirs);
  std::printf("archive: %zu entries, %.1f MB uncompressed, %.1f MB compressed\n", archive.entries.size(), megabytes,
              static_cast<double>(bytes.size()) / 1e6);
  std::printf("InstallFromZipFile: median %.3f s (%.0f MB/s)\n", Median(ours), ours_rate);
  std::printf("unzip -q -o:        median %.3f s (%.0f MB/s)\n", Median(theirs), unzip_rate);
  std::printf("CPU time (user + system): ours median %.3f s, unzip %.3f s\n", Median(ours_cpu), Median(theirs_cpu));
  std::printf("page faults: ours median %.0f, unzip %.0f\n", Median(ours_faults), Median(theirs_faults));
  std::printf("throughput ratio %.2f (budget >= 0.80): %s\n", ours_rate / unzip_rate,
              ours_rate >= 0.8 * unzip_rate ? "within" : "OVER BUDGET");
  return 0;
}
