// The console dialogue as whole transcripts: scripted answers in, everything
// written out, natively over a fake game folder.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "installer/fake_game_folder.h"
#include "installer/fixture_files.h"
#include "installer/src/console/console_flow.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/test_profiles.h"

namespace {

namespace fs = std::filesystem;

// The test's scripted console: answers in order (then end of input), what the
// flow wrote with each answer shown after its prompt, and the pickers' results.
struct Script {
  // Handed out one per ReadLine call; next is the index of the following one.
  std::vector<std::string> answers;
  size_t next = 0;
  // Everything the flow wrote, plus each answer echoed in angle brackets.
  std::string transcript;
  // What Detect returns; an empty value means no folder was detected.
  std::optional<fs::path> detected;
  // An empty value makes that picker report a cancel.
  std::optional<fs::path> picked_folder;
  std::optional<fs::path> picked_zip;
  // One title for each picker call, cancelled or not, in call order.
  std::vector<std::string> picker_titles;
};

// Returns false once the answers run out, which the flow takes as end of input. An empty answer is
// echoed as "<>\n".
bool ReadLine(void* context, std::string* line) {
  auto* s = static_cast<Script*>(context);
  if (s->next >= s->answers.size()) return false;
  *line = s->answers[s->next++];
  s->transcript += "<" + *line + ">\n";  // the answer as the user's console shows it
  return true;
}
void Write(void* context, std::string_view text) { static_cast<Script*>(context)->transcript += text; }
bool PickFolder(void* context, std::string_view title, fs::path* folder) {
  auto* s = static_cast<Script*>(context);
  s->picker_titles.emplace_back(title);
  if (!s->picked_folder) return false;
  *folder = *s->picked_folder;
  return true;
}
bool PickZip(void* context, std::string_view title, fs::path* file) {
  auto* s = static_cast<Script*>(context);
  s->picker_titles.emplace_back(title);
  if (!s->picked_zip) return false;
  *file = *s->picked_zip;
  return true;
}

// Detect has no context parameter, so it reaches the script through this pointer, which SetUp sets
// and TearDown clears.
Script* g_script = nullptr;
std::optional<fs::path> Detect(const GameProfile&) { return g_script->detected; }

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const std::string kTitle =
    "=== The Sims Legacy Collection Brenmoor ===\n"
    "This installer contains mod version v1.1.0.\n"
    "\n";
// Ends without a newline because the echoed answer follows the prompt on the same line.
const std::string kMenu =
    "Options for The Sims Legacy Collection:\n"
    "  1. Install / Update to version v1.1.0 (included)\n"
    "  2. Install from local zip file\n"
    "  3. Uninstall\n"
    "  4. Exit\n"
    "\n"
    "Choose an option (1-4): ";
const std::string kNotes =
    "Launch The Sims Legacy Collection from Steam. When the game window opens you should hear 'Kestrune loaded'. "
    "Press Control+F1 on any screen to hear the mod's keys there, and Control+Shift+F1 to open the manual in your "
    "browser.\n\nThe mod works with the current Steam version of the game. If the game updates and the mod stays "
    "silent, install the mod's next version.\n";

class ConsoleFlow : public testing::Test {
 protected:
  // release_ points into release_bytes_, so that string must stay alive and unchanged while
  // release_ is in use.
  void SetUp() override {
    g_script = &script_;
    release_bytes_ = ReadBytes(fs::path(KR_TEST_ZIPS) / "release.zip");
    release_.release_version = "v1.1.0";
    release_.zip_bytes = reinterpret_cast<const uint8_t*>(release_bytes_.data());
    release_.zip_size = release_bytes_.size();
  }
  void TearDown() override { g_script = nullptr; }

  // Replaces only the answers. Tests reset script_ between runs, since next and the transcript
  // would otherwise carry over. Each run is expected to return 0.
  std::string Run(std::vector<std::string> answers, const GameProfile& profile = GameProfiles[0]) {
    script_.answers = std::move(answers);
    ConsoleIo io;
    io.read_line = &ReadLine;
    io.write = &Write;
    io.pick_folder = &PickFolder;
    io.pick_zip_file = &PickZip;
    io.detect_game_folder = &Detect;
    io.context = &script_;
    EXPECT_EQ(RunConsoleFlow(profile, release_, io), 0);
    return script_.transcript;
  }
  std::string GamePath() const { return Utf8Of(game_.path()); }

  // Declared before game_, which is built inside it, so members are constructed in that order.
  ScratchFolder scratch_;
  FakeGameFolder game_{scratch_ / "Game"};
  Script script_;
  std::string release_bytes_;
  EmbeddedRelease release_;
};

// "" takes the default Yes for the detected folder. " Yes " with spaces still confirms the
// uninstall, and 53 is the number of files in release.zip.
TEST_F(ConsoleFlow, DetectedFolderInstallThenUninstall) {
  script_.detected = game_.path();
  const std::string out = Run({"", "1", "3", " Yes ", "4"});
  EXPECT_EQ(out, kTitle + "Detected game directory: " + GamePath() + "\n" +
                     "Use this path? (Y/n): <>\n"
                     "\n"
                     "Mod is not currently installed.\n"
                     "\n" +
                     kMenu + "<1>\n\nInstalled 53 files.\n\nSuccessfully installed version v1.1.0.\n\n" + kNotes +
                     "\n" + kMenu +
                     "<3>\n\nRemove the The Sims Legacy Collection Kestrune files? (y/N): < Yes >\n"
                     "Removed: version.dll, Kestrune/\nUninstall complete.\n\n" +
                     kMenu + "<4>\n\n");
  EXPECT_FALSE(FixtureExists(game_ / "Kestrune"));
}

// Another product's version.dll is kept, and the console says so.
TEST_F(ConsoleFlow, KeptForeignLoaderIsSaid) {
  game_.PutForeignLoader();
  script_.detected = game_.path();
  const std::string out = Run({"", "1", "4"});
  EXPECT_NE(out.find("<1>\n\nkept the existing version.dll as version.dll.kestrune-kept\nInstalled 53 files.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(ReadFixtureFile(game_ / "version.dll.kestrune-kept"), kForeignLoaderBytes);
}

// With no version and no bytes, the flow writes the title and the notice and returns 1 without
// reading any answer.
TEST_F(ConsoleFlow, ABuildWithoutAReleaseSendsToTheWindow) {
  script_.answers = {"1"};
  ConsoleIo io;
  io.read_line = &ReadLine;
  io.write = &Write;
  io.context = &script_;
  EXPECT_EQ(RunConsoleFlow(GameProfiles[0], EmbeddedRelease{"", nullptr, 0}, io), 1);
  EXPECT_EQ(script_.transcript,
            "=== The Sims Legacy Collection Brenmoor ===\n"
            "This installer carries no release of the mod: start it without --cli to download one.\n");
}

// y accepts the folder and the first 1 installs fresh. The second 1 finds the same version and
// asks, n goes back to the menu, and YES then reinstalls.
TEST_F(ConsoleFlow, ReinstallIsAskedWhenTheSameVersionIsInstalled) {
  script_.detected = game_.path();
  Run({"y", "1", "1", "n", "1", "YES", "4"});
  const std::string out = script_.transcript;
  const std::string question = "Version v1.1.0 is already installed. Reinstall anyway? (y/N): ";
  EXPECT_NE(out.find("Mod is not currently installed."), std::string::npos);
  EXPECT_NE(out.find(question + "<n>\n\n" + kMenu), std::string::npos) << out;
  EXPECT_NE(out.find(question + "<YES>\nInstalled 53 files."), std::string::npos) << out;
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v1.1.0");
}

// The mod DLL without a version file reads as unknown. The version file's surrounding space and
// newline are trimmed to v1.0.0, and an older version installs without asking.
TEST_F(ConsoleFlow, StatusLineWithAndWithoutAVersionFile) {
  script_.detected = game_.path();
  WriteFixtureFile(game_ / "Kestrune/Kestrune.dll", "MZ mod");
  EXPECT_NE(Run({"", "4"}).find("\nMod is installed (version: unknown).\n"), std::string::npos);
  script_ = Script{};
  script_.detected = game_.path();
  WriteFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt", " v1.0.0\n");
  const std::string out = Run({"", "1", "4"});
  EXPECT_NE(out.find("\nMod is installed (version: v1.0.0).\n"), std::string::npos);
  // An older version installs without asking.
  EXPECT_NE(out.find("<1>\n\nInstalled 53 files."), std::string::npos) << out;
}

TEST_F(ConsoleFlow, ChoosingTheFolder) {
  struct Case {
    const char* name;
    bool detected;
    std::vector<std::string> answers;
    bool picker_gives_game;  // else the picker is cancelled
    std::string expected_tail;  // the transcript after the title
  };
  const std::string game = GamePath();
  const std::string other = Utf8Of(scratch_ / "Elsewhere");
  MakeFixtureFolder(scratch_ / "Elsewhere");
  const Case cases[] = {
      {"N rejects the detected folder, typed path used", true, {"N", game, "4"}, false,
       "Detected game directory: " + game + "\nUse this path? (Y/n): <N>\n"
       "Press B to browse for the game directory, or type the path: <" + game + ">\n\n"
       "Mod is not currently installed.\n\n" + kMenu + "<4>\n\n"},
      {"' no ' rejects too; picker cancelled", true, {" no ", "B"}, false,
       "Detected game directory: " + game + "\nUse this path? (Y/n): < no >\n"
       "Press B to browse for the game directory, or type the path: <B>\nBrowse cancelled.\n"
       "Error: Invalid game directory.\n"},
      {"picker gives the game folder", false, {"b", "4"}, true,
       "Press B to browse for the game directory, or type the path: <b>\n\n"
       "Mod is not currently installed.\n\n" + kMenu + "<4>\n\n"},
      {"typed folder without the game", false, {other}, false,
       "Press B to browse for the game directory, or type the path: <" + other + ">\n"
       "Error: Invalid game directory.\n"},
      {"end of input at the folder question", true, {}, false,
       "Detected game directory: " + game + "\nUse this path? (Y/n): \n"},
      {"end of input at the path prompt", false, {}, false,
       "Press B to browse for the game directory, or type the path: \n"},
      {"line that is not UTF-8 ends the input", false, {"\xff\xfe"}, false,
       "Press B to browse for the game directory, or type the path: <\xff\xfe>\n\n"},
  };
  // Each case starts from an empty Script, so answers, pickers and transcript do not leak between
  // cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = Script{};
    if (c.detected) script_.detected = game_.path();
    if (c.picker_gives_game) script_.picked_folder = game_.path();
    EXPECT_EQ(Run(c.answers), kTitle + c.expected_tail);
  }
  // Picker that gives a folder without the game.
  script_ = Script{};
  script_.picked_folder = scratch_ / "Elsewhere";
  EXPECT_EQ(Run({"b"}), kTitle +
                            "Press B to browse for the game directory, or type the path: <b>\n"
                            "Error: Selected directory does not appear to be a valid The Sims Legacy Collection "
                            "install.\nError: Invalid game directory.\n");
  // Only one title is recorded because script_ was reset before this last run.
  EXPECT_EQ(script_.picker_titles, std::vector<std::string>{"Select The Sims Legacy Collection game directory"});
}

// The surrounding spaces in typed are trimmed, but the case of the path is kept.
TEST_F(ConsoleFlow, TypedPathKeepsItsCase) {
  // Paths are compared byte for byte: a path lower-cased on the way would miss
  // the folder on a case-sensitive file system and name another on Windows.
  ScratchFolder scratch;
  FakeGameFolder mixed(scratch / "MixedCase Game");
  const std::string typed = "  " + Utf8Of(mixed.path()) + "  ";
  const std::string out = Run({typed, "1", "4"});
  EXPECT_NE(out.find("Installed 53 files."), std::string::npos) << out;
  EXPECT_TRUE(FixtureExists(mixed / "version.dll"));
}

// No folder is detected, so the empty answer goes to the path prompt and means the current folder.
// The old working folder is restored before the assertion.
TEST_F(ConsoleFlow, EmptyPathIsTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(game_.path());
  const std::string out = Run({"", "4"});
  fs::current_path(before);
  EXPECT_NE(out.find("<>\n\nMod is not currently installed.\n"), std::string::npos) << out;
}

// " 1 " is trimmed and accepted, "01" is refused, and 5 is out of range; each refusal shows the
// menu again.
TEST_F(ConsoleFlow, MenuAnswers) {
  script_.detected = game_.path();
  const std::string out = Run({"", " 1 ", "01", "5", "4"});
  EXPECT_NE(out.find("< 1 >\n\nInstalled 53 files."), std::string::npos);
  EXPECT_NE(out.find("<01>\n\nInvalid option.\n\n" + kMenu + "<5>\n\nInvalid option.\n\n" + kMenu + "<4>\n\n"),
            std::string::npos)
      << out;
}

// Option 2 is chosen four times: a good zip, a missing file, a cancelled browse (picked_zip is
// unset) and a file that is not a zip. Only the first installs, and a zip install writes no
// version file.
TEST_F(ConsoleFlow, InstallFromAZipFile) {
  script_.detected = game_.path();
  const std::string zip = std::string(KR_TEST_ZIPS) + "/five_good.zip";
  const std::string out = Run({"", "2", zip, "2", Utf8Of(scratch_ / "none.zip"), "2", "B", "2", std::string(KR_TEST_ZIPS) + "/not_a_zip.zip", "4"});
  const std::string zip_prompt = "Press B to browse for the zip file, or type the path: ";
  EXPECT_NE(out.find(zip_prompt + "<" + zip + ">\n\nInstalled 5 files from five_good.zip.\n\n" + kNotes), std::string::npos)
      << out;
  EXPECT_NE(out.find("none.zip>\nError: File not found.\n\n" + kMenu), std::string::npos) << out;
  EXPECT_NE(out.find(zip_prompt + "<B>\nBrowse cancelled.\n\n" + kMenu), std::string::npos) << out;
  EXPECT_NE(out.find("not_a_zip.zip>\nError: Failed to open zip: no end of central directory record (not a zip "
                     "archive, or truncated)\n\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(script_.picker_titles, std::vector<std::string>{"Select mod zip file"});
  EXPECT_FALSE(FixtureExists(game_ / "Kestrune/accessibility_installed_version.txt"));
}

// The second argument leaves out a file the game needs, so both install options report it.
// Uninstall then finds nothing to remove and still reports completion.
TEST_F(ConsoleFlow, RequiredFileMissingAndNothingToUninstall) {
  ScratchFolder scratch;
  FakeGameFolder bare(scratch / "Bare", false);
  script_.detected = bare.path();
  const std::string out = Run({"", "1", "2", "3", "y", "4"});
  const std::string missing =
      "Error: No GameData\\UIText.iff found inside the folder. Select the folder of The Sims Legacy Collection (the "
      "one with Sims.exe), or verify the game files in Steam, then try again.\n\n";
  EXPECT_NE(out.find("<1>\n\n" + missing + kMenu + "<2>\n\n" + missing), std::string::npos) << out;
  EXPECT_NE(out.find("(y/N): <y>\nNo mod files found to remove.\nUninstall complete.\n"), std::string::npos) << out;
}

TEST_F(ConsoleFlow, EndOfInputAtEveryPromptEndsQuietly) {
  // Each script stops at one more prompt; the flow then writes an empty line and
  // returns 0 (checked in Run).
  const std::vector<std::vector<std::string>> scripts = {
      {}, {""}, {"", "1"}, {"", "1", "1"}, {"", "2"}, {"", "3"},
  };
  for (const auto& answers : scripts) {
    SCOPED_TRACE(answers.size());
    ScratchFolder scratch;
    FakeGameFolder game(scratch / "Game");
    script_ = Script{};
    script_.detected = game.path();
    const std::string out = Run(answers);
    ASSERT_GE(out.size(), 3u);
    // Every prompt ends in ": ", and the flow adds a newline at end of input, so a run ends in ":
    // \n".
    EXPECT_EQ(out.substr(out.size() - 3), ": \n") << out;
  }
}

// Each {game_dir} becomes the folder with trailing separators removed: "C:\Games\Sims\" becomes
// "C:\Games\Sims". The result is the header, a blank line and the notes. A folder whose own text
// is the placeholder is not scanned again.
TEST(LaunchNotes, PlaceholderAndTrailingSeparators) {
  struct Case {
    std::string notes;
    std::string folder;
    std::string expected;
  };
  const Case cases[] = {
      {"Play in {game_dir}, then {game_dir} again.", "C:\\Games\\Sims\\", "Done.\n\nPlay in C:\\Games\\Sims, then C:\\Games\\Sims again."},
      {"Play in {game_dir}.", "/games/sims//", "Done.\n\nPlay in /games/sims."},
      {"No placeholder.", "/games/sims", "Done.\n\nNo placeholder."},
      {"{game_dir}{game_dir}", "{game_dir}", "Done.\n\n{game_dir}{game_dir}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatLaunchNotes(c.notes, "Done.", std::filesystem::path(c.folder)), c.expected);
  }
}

}  // namespace
