/*
 * Builds the installer tests' profile rows from one template: TestRow fills every field alike and
 * varies only the markers, the subfolder and the proxy. WithReleaseRepo copies an existing row and
 * changes only its release repository. The four exported rows are built at static initialization
 * from the file-local arrays above them.
 */
#include "installer/test_profiles.h"

namespace {

constexpr std::string_view kSimsMarker[] = {"Sims.exe"};
constexpr std::string_view kTwoMarkers[] = {"Sims.exe", "Launcher.exe"};
constexpr RequiredFile kRequired[] = {{"GameData/UIText.iff", "UIText.iff is missing."}};
constexpr std::string_view kLoaderFiles[] = {"version.dll"};
constexpr std::string_view kModFolders[] = {"Kestrune"};

constexpr ProxySpec kTestProxy = {"binkw32.dll", "binkw32_game.dll", "Kestrune/binkw32.dll", kTestProxyMarker, 16};

constexpr GameProfile TestRow(ConstList<std::string_view> markers, std::string_view subfolder, const ProxySpec* proxy) {
  return GameProfile{"Test Game",
                     "test/releases",
                     "The Sims Legacy Collection",
                     markers,
                     kRequired,
                     "",
                     "Kestrune/Kestrune.dll",
                     "Kestrune/accessibility_installed_version.txt",
                     {},
                     kLoaderFiles,
                     kModFolders,
                     "Play {game_dir}.",
                     subfolder,
                     proxy,
                     nullptr,
                     kKestruneLoaderMarker};
}

// Takes the row by value, so the source row is left unchanged.
GameProfile WithReleaseRepo(GameProfile row, std::string_view repo) {
  row.release_repo = repo;
  return row;
}

}  // namespace

const GameProfile kSubfolderTestProfile = TestRow(kSimsMarker, "Game/Bin", nullptr);
const GameProfile kTwoMarkerTestProfile = TestRow(kTwoMarkers, "", nullptr);
const GameProfile kProxyTestProfile = TestRow(kSimsMarker, "", &kTestProxy);
// A copy of the first entry of GameProfiles, with only release_repo changed to the test
// repository.
const GameProfile kOnlineTestProfile = WithReleaseRepo(GameProfiles[0], kTestReleaseRepo);
