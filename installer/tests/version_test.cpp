// Version texts, their order and the installed-version file, natively.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "installer/fake_game_folder.h"
#include "installer/fixture_files.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/src/core/install/installed_version.h"
#include "installer/src/core/install/mod_version.h"

namespace {

// Parsing must succeed for every text passed here; on failure the EXPECT records the text and a
// default ModVersion comes back, so the test goes on instead of throwing from value().
ModVersion Parsed(const std::string& text) {
  const std::optional<ModVersion> version = ParseModVersion(text);
  EXPECT_TRUE(version.has_value()) << text;
  return version.value_or(ModVersion{});
}

TEST(ModVersionOrder, OneChainFromLowestToHighest) {
  // The examples of Semantic Versioning 2.0.0, this release's own cases and the
  // build metadata order, each strictly above the one before.
  const char* chain[] = {
      "1.0.0-alpha",     "1.0.0-alpha.1",   "1.0.0-alpha.beta", "1.0.0-beta",      "1.0.0-beta.2",
      "1.0.0-beta.11",   "1.0.0-rc.1",      "1.0.0",            "1.0.1",           "1.1.0-1",
      "v1.1.0-alpha",    "v1.1.0-alpha.1",  "v1.1.0-beta",      "v1.1.0-beta.2",   "v1.1.0-beta.11",
      "v1.1.0",          "v1.1.0+build.2",  "v1.1.0+build.10",  "v1.1.0+build.a",  "v1.9.0",
      "v1.10.0",         "2.0.0",           "2.1.0",            "2.1.1",           "18446744073709551615.0.0",
  };
  // Each of the 25 texts is compared with every text, itself included, so 625 comparisons check
  // equality with itself, both directions of each pair and the whole chain's order at once.
  const size_t count = sizeof chain / sizeof chain[0];
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = 0; j < count; ++j) {
      const int order = CompareModVersions(Parsed(chain[i]), Parsed(chain[j]));
      // Both sides are reduced to -1, 0 or 1, so CompareModVersions may return any magnitude; e.g.
      // i=7 ("1.0.0") against j=6 ("1.0.0-rc.1") needs a positive result.
      EXPECT_EQ((order > 0) - (order < 0), (i > j) - (i < j)) << chain[i] << " vs " << chain[j];
    }
  }
}

TEST(ModVersionOrder, BuildMetadataMakesTheOrderTotal) {
  struct Case {
    const char* lower;
    const char* higher;
  };
  const Case cases[] = {
      {"1.0.0", "1.0.0+0"},       {"1.0.0+1", "1.0.0+01"},    {"1.0.0+01", "1.0.0+001"}, {"1.0.0+9", "1.0.0+10"},
      {"1.0.0+99", "1.0.0+a"},    {"1.0.0+a", "1.0.0+a.0"},   {"1.0.0+B", "1.0.0+a"},    {"1.0.0-a+z", "1.0.0-b"},
  };
  // Each pair is checked in both orders, since a comparison that returned a negative value for
  // both would pass a one-way check; e.g. "+1" below "+01" shows build identifiers differ by their
  // text even at equal numeric value.
  for (const Case& c : cases) {
    EXPECT_LT(CompareModVersions(Parsed(c.lower), Parsed(c.higher)), 0) << c.lower << " < " << c.higher;
    EXPECT_GT(CompareModVersions(Parsed(c.higher), Parsed(c.lower)), 0) << c.higher << " > " << c.lower;
  }
  // The prefix's letter case alone does not separate two versions.
  EXPECT_EQ(CompareModVersions(Parsed("v1.0.0+x.01"), Parsed("V1.0.0+x.01")), 0);
}

TEST(ParseModVersion, StrictForm) {
  for (const char* refused : {"vv1.1.0", "v01.1.0", " v1.1.0", "v1.1.0 ", "1.1", "1.2.3-01", "18446744073709551616.0.0",
                              "", "v", "1.0.0-", "1.0.0+", "1.0.0-a..b", "1.0.0+a+b", "1.0.0-a_b", "1.0.00", "Vv1.0.0",
                              "1.0.0.0", "-1.0.0", "1.0.0-\xC3\xA4", "custom"}) {
    // The refused texts cover overflow one past UINT64_MAX, a leading zero in a numeric
    // pre-release identifier, empty identifiers, extra separators and stray whitespace.
    EXPECT_FALSE(ParseModVersion(refused).has_value()) << refused;
  }
  const ModVersion upper = Parsed("V1.2.0");
  EXPECT_EQ(upper.major, 1u);
  EXPECT_EQ(upper.minor, 2u);
  // Only the first '-' opens the pre-release, so "x-y" stays one identifier, and the build keeps
  // "0a" as written.
  const ModVersion hyphens = Parsed("1.0.0-x-y+0a");
  EXPECT_EQ(hyphens.pre_release, std::vector<std::string>{"x-y"});
  EXPECT_EQ(hyphens.build, std::vector<std::string>{"0a"});
  // UINT64_MAX itself is accepted, and build identifiers may keep leading zeros ("001") where
  // pre-release ones may not.
  const ModVersion biggest = Parsed("18446744073709551615.0.0-0.3.7+001");
  EXPECT_EQ(biggest.major, UINT64_MAX);
  EXPECT_EQ(biggest.pre_release, (std::vector<std::string>{"0", "3", "7"}));
  EXPECT_EQ(biggest.build, std::vector<std::string>{"001"});
}

TEST(VersionAtLeast, InstalledAgainstTarget) {
  struct Case {
    std::optional<std::string> installed;
    const char* target;
    bool at_least;
  };
  const Case cases[] = {
      {"v1.1.0", "1.1.0", true},
      {"V1.2.0", "v1.1.0", true},
      {"custom", "custom", true},
      {"v1.1.0+build.2", "v1.1.0", true},
      {"v1.1.0+build.2", "v1.1.0+build.10", false},
      {"1.1", "v1.1.0", false},
      {"", "v1.1.0", false},
      {std::nullopt, "v1.1.0", false},
      {"v1.1.0-beta", "v1.1.0", false},
      {"v1.1.0", "custom", false},
  };
  // Two equal texts that are not versions ("custom") count as at least; otherwise an unparsable,
  // empty or missing installed text, or an unparsable target, gives false.
  for (const Case& c : cases) {
    EXPECT_EQ(VersionAtLeast(c.installed, c.target), c.at_least)
        << c.installed.value_or("<none>") << " vs " << c.target;
  }
}

TEST(InstalledVersionFile, ReadTrimsAndRefusesWhatIsNotText) {
  const GameProfile& legacy = GameProfiles[0];
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> read;
  };
  const Case cases[] = {
      {"trimmed", " v1.1.0\r\n", "v1.1.0"},
      {"unicode spaces", "\xC2\xA0\xE3\x80\x80v1.1.0\xE2\x80\xA8", "v1.1.0"},
      {"empty", "", ""},
      {"not UTF-8", "v1.1.0\xFF", std::nullopt},
      {"too large", std::string(kMaxVersionFileBytes + 1, ' '), std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so no file from an earlier case is read.
    ScratchFolder scratch;
    WriteFixtureFile(Under(scratch.path(), legacy.version_file), c.bytes);
    // Surrounding whitespace, Unicode spaces included, is trimmed; an empty file reads as ""
    // rather than nullopt.
    EXPECT_EQ(ReadInstalledVersion(legacy.version_file, scratch.path()), c.read) << c.name;
  }
  ScratchFolder empty;
  // With no version file at all the result is nullopt.
  EXPECT_EQ(ReadInstalledVersion(legacy.version_file, empty.path()), std::nullopt);
}

TEST(InstalledVersionFile, WriteCreatesTheModFolderAndReplacesTheText) {
  const GameProfile& legacy = GameProfiles[0];
  ScratchFolder scratch;
  FakeGameFolder game(scratch.path());
  // The mod folder is absent before the first write, so the write has to create it.
  ASSERT_FALSE(FixtureExists(game / "Kestrune"));
  std::string error;
  ASSERT_TRUE(WriteInstalledVersion(legacy.version_file, scratch.path(), "v1.1.0", &error)) << error;
  EXPECT_EQ(ReadFixtureFile(Under(scratch.path(), legacy.version_file)), "v1.1.0");
  // A second write over an existing file must replace its text.
  ASSERT_TRUE(WriteInstalledVersion(legacy.version_file, scratch.path(), "v1.2.0", &error)) << error;
  EXPECT_EQ(ReadInstalledVersion(legacy.version_file, scratch.path()), "v1.2.0");
  EXPECT_FALSE(FixtureExists(Under(scratch.path(), "Kestrune/accessibility_installed_version.txt.partial")));
}

TEST(InstalledVersionFile, FailedWritesSayWhyAndKeepTheOldText) {
  const GameProfile& legacy = GameProfiles[0];
  ScratchFolder scratch;
  // The mod folder's place is taken by a file.
  WriteFixtureFile(scratch / "Kestrune", "not a folder");
  std::string error;
  EXPECT_FALSE(WriteInstalledVersion(legacy.version_file, scratch.path(), "v1.1.0", &error));
  // rfind at position 0 tests for a prefix.
  EXPECT_EQ(error.rfind("Failed to create directory: ", 0), 0u) << error;
  EXPECT_NE(error.find(" (os error "), std::string::npos) << error;

  // A write that fails part way (the file size limit, as a full disk would).
  ScratchFolder installed;
  WriteFixtureFile(Under(installed.path(), legacy.version_file), "v1.0.0");
  rlimit saved;
  // The limits are saved so they can be put back before any assertion or later file write runs.
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 3;
  // SIGXFSZ is ignored before the limit drops, since its default action ends the process; the
  // write then fails with an error instead.
  const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  // Three bytes is less than the six of "v1.1.0", so the write fails part way.
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = WriteInstalledVersion(legacy.version_file, installed.path(), "v1.1.0", &error);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "Failed to write version: File too large (os error 27)");
  // The failed write must leave the earlier "v1.0.0" readable.
  EXPECT_EQ(ReadInstalledVersion(legacy.version_file, installed.path()), "v1.0.0");
  EXPECT_FALSE(FixtureExists(Under(installed.path(), "Kestrune/accessibility_installed_version.txt.partial")));
}

}  // namespace
