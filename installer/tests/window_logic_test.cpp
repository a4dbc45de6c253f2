// The installer window's behaviour over a recording WindowUi: the status table,
// and every handler over a fake game folder with scripted dialog answers.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "installer/fake_game_folder.h"
#include "installer/fixture_files.h"
#include "installer/folder_snapshot.h"
#include "installer/src/core/install/game_paths.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/src/gui/window_logic.h"
#include "installer/src/online/http_client.h"
#include "installer/test_profiles.h"

namespace {

namespace fs = std::filesystem;

// Each row feeds StatusFor four inputs: whether the folder is valid, the target version, whether
// the mod is installed, and the installed version. It then checks the status text, the install
// label and the three button states. An invalid folder disables all three buttons even when there
// is a target. Without a target, only install-from-file stays on, and uninstall follows the
// installed flag. Worked rows: target v1.1.0 with v1.2.0 installed reads "up to date" with the
// label "Reinstall", while v1.0.9 installed reads "Update".
TEST(StatusFor, TheSixRowsAndTheirButtons) {
  // The fields are the four StatusFor arguments in call order, then the expected text, the label
  // (nullopt when StatusFor gives none) and the states of the install, install-from-file and
  // uninstall buttons.
  struct Case {
    bool valid;
    std::optional<std::string> target;
    bool installed;
    std::optional<std::string> version;
    std::string text;
    std::optional<std::string> label;
    bool install, from_file, uninstall;
  };
  // The rows cover an invalid folder, no target with and without an install, a first install, and
  // installed versions that are equal to, newer than, older than, or missing against v1.1.0.
  const Case cases[] = {
      {false, "v1.1.0", true, "v1.1.0", "Select the game folder to continue.", std::nullopt, false, false, false},
      {true, std::nullopt, false, std::nullopt,
       "Could not reach GitHub. You can still install from a file or uninstall.", std::nullopt, false, true, false},
      {true, std::nullopt, true, "v1.0.0", "Mod installed (version v1.0.0). Could not reach GitHub for updates.",
       std::nullopt, false, true, true},
      {true, std::nullopt, true, std::nullopt, "Mod installed (version unknown). Could not reach GitHub for updates.",
       std::nullopt, false, true, true},
      {true, "v1.1.0", false, std::nullopt, "Ready to install mod version v1.1.0.", "Install", true, true, false},
      {true, "v1.1.0", true, "v1.1.0", "Mod is up to date (version v1.1.0).", "Reinstall", true, true, true},
      {true, "v1.1.0", true, "v1.2.0", "Mod is up to date (version v1.1.0).", "Reinstall", true, true, true},
      {true, "v1.1.0", true, "v1.0.9", "Update available: v1.0.9 to v1.1.0.", "Update", true, true, true},
      {true, "v1.1.0", true, std::nullopt, "Update available: unknown to v1.1.0.", "Update", true, true, true},
  };
  for (const Case& c : cases) {
    // The expected text labels the failing row in the test output; two rows share the "up to date"
    // text, so their failures read alike.
    SCOPED_TRACE(c.text);
    const WindowStatus s = StatusFor(c.valid, c.target, c.installed, c.version);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.install_label, c.label);
    EXPECT_EQ(s.install_enabled, c.install);
    EXPECT_EQ(s.install_from_file_enabled, c.from_file);
    EXPECT_EQ(s.uninstall_enabled, c.uninstall);
  }
}

// A default ReleaseState has no list and no embedded release, so there is no target. Pre-releases
// never count as the target. Among the rest the first one in list order wins, so v1.2.0 beats the
// later v1.5.0.
TEST(StatusFor, TargetIsTheFirstNonPreReleaseInListOrder) {
  ReleaseState state;
  EXPECT_EQ(TargetVersion(state), std::nullopt);
  state.releases = std::vector<ReleaseInfo>{{"v2.0.0-rc1", "", true, {}}, {"v1.3.0-rc1", "", true, {}}};
  EXPECT_EQ(TargetVersion(state), std::nullopt);  // only pre-releases: no target
  state.releases->push_back({"v1.2.0", "", false, {}});
  state.releases->push_back({"v1.5.0", "", false, {}});
  EXPECT_EQ(TargetVersion(state), "v1.2.0");  // not the highest
  // Once an embedded release is set, its version replaces the list's v1.2.0 as the target; the
  // null bytes and zero size show that choosing the target reads only the version.
  const EmbeddedRelease embedded{"v1.1.0", nullptr, 0};
  state.embedded = &embedded;
  EXPECT_EQ(TargetVersion(state), "v1.1.0");
}

// The window as the user sees it, and the answers its dialogs will give.
struct FakeWindow {
  std::string folder;
  std::string log;
  std::string status;
  // This starts as "Install", so a label of "Reinstall" or "Update" can only come from a
  // set_install_label call.
  std::string install_label = "Install";
  // All four buttons start enabled, so every disabled state a test sees was set through
  // SetEnabled.
  std::map<WindowButton, bool> enabled{{WindowButton::kBrowse, true},
                                       {WindowButton::kInstall, true},
                                       {WindowButton::kInstallFromFile, true},
                                       {WindowButton::kUninstall, true}};
  // Detect returns this value; left unset, auto-detection finds no game folder.
  std::optional<fs::path> detected;
  // Pick takes these from the front; an empty queue also acts as a cancelled dialog.
  std::deque<std::optional<std::string>> picks;  // folder or file dialogs; nothing: cancelled
  // Ask takes these from the front; an empty queue answers no.
  std::deque<bool> answers;                        // yes/no questions
  // Choose takes these from the front; an empty queue gives -1, which the handlers treat as a
  // cancelled choice.
  std::deque<int> choices;                         // choice dialog
  // Every dialog in order: "error <caption>: <text>", "question <caption>: <text>", ...
  std::vector<std::string> dialogs;
  // This has the same index as dialogs, so entry i shows whether the status was refreshed before
  // dialog i opened.
  std::vector<std::string> status_when_dialog;  // the status text behind each dialog
  // Each entry holds the options of one choice dialog, joined by "|".
  std::vector<std::string> choice_lists;
  // Each entry is the status text at the moment focus moved to it, which is what a screen reader
  // would read.
  std::vector<std::string> status_focused;  // the status text each time the focus went to it
};

// The UI callbacks are plain functions that get only a void pointer, so they reach the current
// fixture's fake through this global. SetUp points it at the fixture and TearDown resets it.
FakeWindow* g_fake = nullptr;

std::string FolderText(void*) { return g_fake->folder; }
void SetFolderText(void*, const std::string& text) { g_fake->folder = text; }
// The log is whatever WithLogLine makes of the old text and the new line. The expectations below
// show lines joined by newlines, with no newline before the first one.
void Log(void*, const std::string& line) { g_fake->log = WithLogLine(g_fake->log, line); }
void SetStatus(void*, const std::string& text) { g_fake->status = text; }
void SetLabel(void*, const std::string& label) { g_fake->install_label = label; }
void SetEnabled(void*, WindowButton button, bool enabled) { g_fake->enabled[button] = enabled; }
void FocusStatus(void*) { g_fake->status_focused.push_back(g_fake->status); }
// Every dialog callback goes through here, so dialogs and status_when_dialog always grow together.
void Dialog(const std::string& line) {
  g_fake->dialogs.push_back(line);
  g_fake->status_when_dialog.push_back(g_fake->status);
}
// This one function serves both the folder dialog and the zip file dialog, so both draw from the
// single picks queue in call order. On a cancel, path is left untouched.
bool Pick(void*, const std::string& message, std::string* path) {
  Dialog("pick: " + message);
  const std::optional<std::string> pick = g_fake->picks.empty() ? std::nullopt : g_fake->picks.front();
  if (!g_fake->picks.empty()) g_fake->picks.pop_front();
  if (pick) *path = *pick;
  return pick.has_value();
}
// The question is recorded before it is answered, so a refused action that never asks leaves no
// "question" entry.
bool Ask(void*, std::string_view text, std::string_view caption) {
  Dialog("question " + std::string(caption) + ": " + std::string(text));
  const bool yes = !g_fake->answers.empty() && g_fake->answers.front();
  if (!g_fake->answers.empty()) g_fake->answers.pop_front();
  return yes;
}
void ErrorBox(void*, const std::string& message, const std::string& caption) {
  Dialog("error " + caption + ": " + message);
}
void InfoBox(void*, const std::string& message, const std::string& caption) {
  Dialog("info " + caption + ": " + message);
}
void Complete(void*, const std::string& text) { Dialog("complete: " + text); }
// The options are joined with "|", so {"v1.2.0", "v1.0.0"} is recorded as "v1.2.0|v1.0.0".
int Choose(void*, std::string_view message, std::string_view caption, const std::vector<std::string>& choices) {
  std::string list;
  for (const std::string& c : choices) list += (list.empty() ? "" : "|") + c;
  g_fake->choice_lists.push_back(list);
  Dialog("choice " + std::string(caption) + ": " + std::string(message));
  const int chosen = g_fake->choices.empty() ? -1 : g_fake->choices.front();
  if (!g_fake->choices.empty()) g_fake->choices.pop_front();
  return chosen;
}
// The profile is ignored; every test decides detection through fake_.detected.
std::optional<fs::path> Detect(const GameProfile&) { return g_fake->detected; }

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The install-complete boxes append this text after a blank line, both for the embedded release
// and for an install from a file.
const std::string kNotes =
    "Launch The Sims Legacy Collection from Steam. When the game window opens you should hear 'Kestrune loaded'. "
    "Press Control+F1 on any screen to hear the mod's keys there, and Control+Shift+F1 to open the manual in your "
    "browser.\n\nThe mod works with the current Steam version of the game. If the game updates and the mod stays "
    "silent, install the mod's next version.";

// This fixture gives each test a scratch folder holding a fake game folder, the fake window, and
// an embedded release read from release.zip. A test sets fake_.detected (and, in the online
// fixture, the profile) and then calls Start, which runs StartWindow at once.
class Window : public testing::Test {
 protected:
  // release_ points into release_bytes_, so that string must outlive release_ and must not change
  // while the window may read it.
  void SetUp() override {
    g_fake = &fake_;
    // The HTTP transport is process-wide, so it is saved here and restored in TearDown;
    // OnlineWindow replaces it after this point.
    saved_transport_ = HttpTransport();
    release_bytes_ = ReadBytes(fs::path(KR_TEST_ZIPS) / "release.zip");
    release_.release_version = "v1.1.0";
    release_.zip_bytes = reinterpret_cast<const uint8_t*>(release_bytes_.data());
    release_.zip_size = release_bytes_.size();
  }
  void TearDown() override {
    HttpTransport() = saved_transport_;
    g_fake = nullptr;
  }

  // Every WindowUi callback is wired before StartWindow, because StartWindow already logs, sets
  // the status and calls detection. A null embedded release sends the window down the online path,
  // which fetches the list under api_base.
  void Start(const EmbeddedRelease* embedded) {
    window_.ui.folder_text = &FolderText;
    window_.ui.set_folder_text = &SetFolderText;
    window_.ui.append_log = &Log;
    window_.ui.set_status = &SetStatus;
    window_.ui.set_install_label = &SetLabel;
    window_.ui.set_enabled = &SetEnabled;
    window_.ui.focus_status = &FocusStatus;
    window_.ui.pick_folder = &Pick;
    // The folder dialog and the zip dialog share Pick, so their answers come from one picks queue
    // in the order the dialogs open.
    window_.ui.pick_zip_file = &Pick;
    window_.ui.ask_yes_no = &Ask;
    window_.ui.error_box = &ErrorBox;
    window_.ui.info_box = &InfoBox;
    window_.ui.install_complete = &Complete;
    window_.ui.choose = &Choose;
    window_.ui.detect_game_folder = &Detect;
    window_.profile = profile_;
    window_.api_base = "https://releases.test";
    StartWindow(window_, embedded);
  }
  // The map is indexed with operator[], which would insert false for a button it lacks; all four
  // buttons are seeded in FakeWindow.
  bool Enabled(WindowButton b) { return fake_.enabled[b]; }
  std::string Game() const { return Utf8Of(game_.path()); }

  // scratch_ must be declared before game_, because members are built in declaration order and
  // game_ is created inside scratch_.
  ScratchFolder scratch_;
  FakeGameFolder game_{scratch_ / "Game"};
  FakeWindow fake_;
  InstallerWindow window_;
  // The first profile is the default; OnlineWindow swaps in the online test profile in its SetUp,
  // before any Start.
  const GameProfile* profile_ = &GameProfiles[0];
  std::string release_bytes_;
  EmbeddedRelease release_;
  HttpGetFunction saved_transport_ = nullptr;
};

// With a detected folder and an embedded release, the window logs two lines and is ready to
// install. Uninstall stays off because nothing is installed yet, and the focus stays where it is.
TEST_F(Window, StartWithDetectedFolderAndEmbeddedRelease) {
  fake_.detected = game_.path();
  Start(&release_);
  EXPECT_EQ(fake_.folder, Game());
  EXPECT_EQ(fake_.log, "Game directory: " + Game() + "\nThis installer contains mod version v1.1.0.");
  EXPECT_EQ(fake_.status, "Ready to install mod version v1.1.0.");
  EXPECT_TRUE(Enabled(WindowButton::kBrowse));
  EXPECT_TRUE(Enabled(WindowButton::kInstall));
  EXPECT_TRUE(Enabled(WindowButton::kInstallFromFile));
  EXPECT_FALSE(Enabled(WindowButton::kUninstall));
  EXPECT_TRUE(fake_.status_focused.empty());
}

// Without detection the field is empty and only Browse stays enabled. The status is focused once,
// with the instruction to select a folder.
TEST_F(Window, StartWithoutDetection) {
  Start(&release_);
  EXPECT_EQ(fake_.folder, "");
  EXPECT_EQ(fake_.log,
            "Could not auto-detect the The Sims Legacy Collection directory.\n"
            "This installer contains mod version v1.1.0.");
  EXPECT_EQ(fake_.status, "Select the game folder to continue.");
  EXPECT_FALSE(Enabled(WindowButton::kInstall));
  EXPECT_FALSE(Enabled(WindowButton::kInstallFromFile));
  EXPECT_FALSE(Enabled(WindowButton::kUninstall));
  EXPECT_TRUE(Enabled(WindowButton::kBrowse));
  // A screen reader reads what the user has to do next.
  EXPECT_EQ(fake_.status_focused, std::vector<std::string>{"Select the game folder to continue."});
}

// Installing the embedded release shows exactly one box. The status and label are refreshed before
// that box opens, the version file records v1.1.0, and the log counts the 53 entries of
// release.zip.
TEST_F(Window, InstallEmbeddedThenReinstallLabel) {
  fake_.detected = game_.path();
  Start(&release_);
  OnInstall(window_);
  ASSERT_EQ(fake_.dialogs.size(), 1u);
  EXPECT_EQ(fake_.dialogs[0],
            "complete: The Sims Legacy Collection Kestrune version v1.1.0 installed successfully.\n\n" + kNotes);
  EXPECT_EQ(fake_.status_when_dialog[0], "Mod is up to date (version v1.1.0).");  // refreshed before the box
  EXPECT_EQ(fake_.install_label, "Reinstall");
  EXPECT_TRUE(Enabled(WindowButton::kUninstall));
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v1.1.0");
  EXPECT_NE(fake_.log.find("\nInstalling version v1.1.0...\nInstalled 53 files.\nSuccessfully installed version v1.1.0."),
            std::string::npos)
      << fake_.log;
}

// Another product's version.dll: the log says it was kept, and that uninstall
// put it back.
TEST_F(Window, KeptForeignLoaderIsLogged) {
  // A version.dll that is not the mod's is already in the game folder before the window starts.
  game_.PutForeignLoader();
  fake_.detected = game_.path();
  Start(&release_);
  OnInstall(window_);
  EXPECT_NE(fake_.log.find("\nInstalling version v1.1.0...\nkept the existing version.dll as "
                           "version.dll.kestrune-kept\nInstalled 53 files.\n"),
            std::string::npos)
      << fake_.log;
  // This yes answers the uninstall confirmation; without it, Ask would answer no and nothing would
  // be removed.
  fake_.answers = {true};
  OnUninstall(window_);
  EXPECT_NE(fake_.log.find("\nRemoved: version.dll (the earlier one restored), Kestrune/\n"), std::string::npos)
      << fake_.log;
  EXPECT_EQ(ReadFixtureFile(game_ / "version.dll"), kForeignLoaderBytes);
}

// Browsing to a folder that is not the game leaves the old valid path in the field, so Install
// stays enabled. The refusal is logged with the picked path, and the status is focused.
TEST_F(Window, BrowseToNonGameKeepsFieldAndButtons) {
  fake_.detected = game_.path();
  Start(&release_);
  const fs::path other = scratch_ / "Other";
  MakeFixtureFolder(other);
  fake_.picks = {Utf8Of(other)};
  OnBrowse(window_);
  EXPECT_EQ(fake_.folder, Game());
  EXPECT_EQ(fake_.status, "That folder does not look like the game. Please browse again.");
  EXPECT_TRUE(Enabled(WindowButton::kInstall));
  EXPECT_NE(fake_.log.find("\nInvalid game directory: " + Utf8Of(other)), std::string::npos);
  EXPECT_EQ(fake_.dialogs, std::vector<std::string>{"pick: Select The Sims Legacy Collection game directory"});
  EXPECT_EQ(fake_.status_focused,
            std::vector<std::string>{"That folder does not look like the game. Please browse again."});
}

// The first pick is cancelled and changes nothing. The second pick selects the game folder and
// refreshes the status to ready.
TEST_F(Window, BrowseToGameRefreshesAndCancelChangesNothing) {
  Start(&release_);
  fake_.picks = {std::nullopt, Game()};
  OnBrowse(window_);
  EXPECT_EQ(fake_.status, "Select the game folder to continue.");
  OnBrowse(window_);
  EXPECT_EQ(fake_.folder, Game());
  EXPECT_EQ(fake_.status, "Ready to install mod version v1.1.0.");
  EXPECT_NE(fake_.log.find("\nGame directory: " + Game()), std::string::npos);
  // Only the failed detection at the start moved the focus; a good folder does not.
  EXPECT_EQ(fake_.status_focused.size(), 1u);
}

// The other folder holds a version.dll and a Kestrune folder, so an uninstall there would have
// something to delete. Two yes answers are queued, yet no question appears in the dialogs, which
// shows that each handler refuses before it asks anything. The snapshot covers the whole scratch
// folder, so neither folder changes.
TEST_F(Window, TypedNonGameFolderIsRefusedByEveryAction) {
  fake_.detected = game_.path();
  Start(&release_);
  game_.InstallMod();
  const fs::path other = scratch_ / "Other";
  WriteFixtureFile(other / "version.dll", "not ours");
  MakeFixtureFolder(other / "Kestrune");
  const auto before = SnapshotFolder(scratch_.path());
  fake_.folder = Utf8Of(other);
  fake_.answers = {true, true};
  OnUninstall(window_);
  OnInstall(window_);
  OnInstallFromFile(window_);
  EXPECT_EQ(fake_.dialogs, (std::vector<std::string>{
                               "error Cannot Uninstall: Select the game folder to continue.",
                               "error Cannot Install: Select the game folder to continue.",
                               "error Cannot Install: Select the game folder to continue.",
                           }));
  EXPECT_EQ(SnapshotFolder(scratch_.path()), before);
}

// Editing the field refreshes nothing, but OnInstall reads the field itself and installs into the
// typed folder.
TEST_F(Window, TypedGameFolderTakesEffectWithoutRefresh) {
  Start(&release_);
  fake_.folder = Game();
  EXPECT_EQ(fake_.status, "Select the game folder to continue.");  // typing triggers nothing
  OnInstall(window_);
  EXPECT_TRUE(FixtureExists(game_ / "version.dll"));
  EXPECT_EQ(fake_.status, "Mod is up to date (version v1.1.0).");
}

// No game was found; the player types a folder and presses Enter.
TEST_F(Window, EnterInTheFolderFieldReadsItAgain) {
  // This second game folder holds the mod at v1.0.0, so Enter there performs an update.
  FakeGameFolder older(scratch_ / "Older");
  older.InstallMod();
  WriteFixtureFile(older / "Kestrune/accessibility_installed_version.txt", "v1.0.0");
  const fs::path other = scratch_ / "Other";
  WriteFixtureFile(other / "readme.txt", "not the game");
  const std::string kNotTheGame = "That folder does not look like the game. Please browse again.";
  struct Case {
    std::string typed;
    bool installs;
  };
  const Case cases[] = {
      {Game(), true},
      {Utf8Of(older.path()), true},  // Update, as the default button says
      {Utf8Of(other), false},
      {Utf8Of(scratch_ / "Missing"), false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The fake is reset for each case while window_ is reused; Start wires the callbacks again and
    // reads the fresh fake.
    fake_ = FakeWindow{};
    Start(&release_);
    // Start without detection has already focused the status once; clearing that record leaves
    // only what OnFolderEnter does.
    fake_.status_focused.clear();
    fake_.folder = c.typed;
    // The snapshot covers every folder under scratch_, so a refused Enter must leave all of them,
    // including Game and Older, untouched.
    const auto before = SnapshotFolder(scratch_.path());
    OnFolderEnter(window_);
    if (c.installs) {
      ASSERT_EQ(fake_.dialogs.size(), 1u);
      EXPECT_EQ(fake_.dialogs[0].rfind("complete: The Sims Legacy Collection Kestrune version v1.1.0 installed", 0), 0u);
      EXPECT_EQ(ReadFixtureFile(PathFromUtf8(c.typed) / "Kestrune/accessibility_installed_version.txt"), "v1.1.0");
      EXPECT_EQ(fake_.status, "Mod is up to date (version v1.1.0).");
      EXPECT_TRUE(fake_.status_focused.empty());
    } else {
      EXPECT_TRUE(fake_.dialogs.empty());
      EXPECT_EQ(fake_.status, kNotTheGame);
      EXPECT_EQ(fake_.status_focused, std::vector<std::string>{kNotTheGame});
      EXPECT_FALSE(Enabled(WindowButton::kInstall));
      EXPECT_EQ(SnapshotFolder(scratch_.path()), before);
    }
  }
}

TEST_F(Window, UninstallYesNoAndNothingInstalled) {
  fake_.detected = game_.path();
  Start(&release_);
  game_.InstallMod();
  const std::string question =
      "question Confirm Uninstall: Remove the The Sims Legacy Collection Kestrune?\n\nThis deletes from the game "
      "folder:\nversion.dll\nKestrune/ (folder)";
  // A no answer removes nothing; the files stay and only the question is recorded.
  fake_.answers = {false};
  OnUninstall(window_);
  EXPECT_EQ(fake_.dialogs, std::vector<std::string>{question});
  EXPECT_TRUE(FixtureExists(game_ / "version.dll"));

  // Both uninstalls are confirmed. The second one finds nothing, logs "No mod files found to
  // remove." and still shows the completion box.
  fake_.answers = {true, true};
  OnUninstall(window_);
  OnUninstall(window_);
  const std::string done = "info Uninstall Complete: The The Sims Legacy Collection Kestrune has been uninstalled.";
  EXPECT_EQ(fake_.dialogs, (std::vector<std::string>{question, question, done, question, done}));
  EXPECT_FALSE(FixtureExists(game_ / "version.dll"));
  EXPECT_FALSE(FixtureExists(game_ / "Kestrune"));
  EXPECT_NE(fake_.log.find("\nRemoved: version.dll, Kestrune/\nUninstall complete.\nNo mod files found to remove.\n"
                           "Uninstall complete."),
            std::string::npos)
      << fake_.log;
  // Dialog 2 is the first completion box; by the time it opened, the status had already been
  // refreshed to ready.
  EXPECT_EQ(fake_.status_when_dialog[2], "Ready to install mod version v1.1.0.");
}

TEST_F(Window, InstallFromFileKeepsVersionFile) {
  fake_.detected = game_.path();
  Start(&release_);
  game_.InstallMod();
  WriteFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt", "v0.9.0");
  // The first pick cancels the zip dialog and the second picks release.zip; both come from the
  // same queue.
  fake_.picks = {std::nullopt, std::string(KR_TEST_ZIPS) + "/release.zip"};
  OnInstallFromFile(window_);  // cancelled
  EXPECT_EQ(fake_.dialogs.size(), 1u);
  OnInstallFromFile(window_);
  ASSERT_EQ(fake_.dialogs.size(), 3u);
  EXPECT_EQ(fake_.dialogs[1], "pick: Select mod zip file");
  EXPECT_EQ(fake_.dialogs[2], "complete: The Sims Legacy Collection Kestrune installed from file.\n\n" + kNotes);
  // An install from a file leaves the recorded version alone, so v0.9.0 stays and the status
  // offers the update from v0.9.0 to v1.1.0.
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v0.9.0");
  EXPECT_NE(fake_.log.find("\nInstalled 53 files from release.zip."), std::string::npos);
  EXPECT_EQ(fake_.status, "Update available: v0.9.0 to v1.1.0.");
}

TEST_F(Window, RequiredFileMissingAndEngineFailure) {
  // This game folder lacks GameData\UIText.iff, so both install paths refuse with the same error
  // box.
  FakeGameFolder bare(scratch_ / "Bare", /*ui_text=*/false);
  fake_.detected = bare.path();
  Start(&release_);
  OnInstall(window_);
  fake_.picks = {std::string(KR_TEST_ZIPS) + "/release.zip"};
  OnInstallFromFile(window_);
  ASSERT_EQ(fake_.dialogs.size(), 2u);
  EXPECT_EQ(fake_.dialogs[0].rfind("error Cannot Install: No GameData\\UIText.iff found", 0), 0u) << fake_.dialogs[0];
  EXPECT_EQ(fake_.dialogs[1], fake_.dialogs[0]);

  // A broken embedded release: the log, a refresh, then the box.
  fake_.dialogs.clear();
  fake_.status_when_dialog.clear();
  const std::string junk = "not a zip";
  // junk stays alive until the test ends, so the pointer stored in broken stays valid for the
  // OnInstall below.
  EmbeddedRelease broken{"v1.1.0", reinterpret_cast<const uint8_t*>(junk.data()), junk.size()};
  window_.release_state->embedded = &broken;
  fake_.folder = Game();
  // The status is overwritten with "stale" so that status_when_dialog can prove the handler
  // refreshed the status before it opened the error box.
  fake_.status = "stale";
  OnInstall(window_);
  ASSERT_EQ(fake_.dialogs.size(), 1u);
  EXPECT_EQ(fake_.dialogs[0].rfind("error Installation Failed: Failed to open zip: ", 0), 0u) << fake_.dialogs[0];
  EXPECT_EQ(fake_.status_when_dialog[0], "Ready to install mod version v1.1.0.");
  EXPECT_TRUE(Enabled(WindowButton::kBrowse));
  EXPECT_NE(fake_.log.find("\nError: Failed to open zip: "), std::string::npos);
}

// The online path through the window: canned list and downloads.
std::map<std::string, HttpResult>* g_answers = nullptr;
// Answers are looked up by exact URL. Any other URL gets status 404 with an empty body, which
// produces the "404 Not Found" error texts below.
HttpResult Canned(const std::string& url, const HttpOptions&) {
  auto it = g_answers->find(url);
  if (it != g_answers->end()) return it->second;
  HttpResult r;
  r.status = 404;
  return r;
}

class OnlineWindow : public Window {
 protected:
  // The base SetUp runs first, so saved_transport_ holds the real transport before Canned replaces
  // it.
  void SetUp() override {
    Window::SetUp();
    g_answers = &answers_;
    HttpTransport() = &Canned;
    fake_.detected = game_.path();
    profile_ = &kOnlineTestProfile;
  }
  void TearDown() override {
    g_answers = nullptr;
    Window::TearDown();
  }
  // The releases URL is api_base followed by the profile's repository path; List only stores the
  // canned answer, and Start fetches it.
  void List(const std::string& json) {
    HttpResult r;
    r.status = 200;
    r.body = json;
    answers_["https://releases.test/repos/kestrune-test/kestrune/releases"] = r;
  }
  std::map<std::string, HttpResult> answers_;
};

// A list with only pre-releases gives no target. The window shows the unreachable status, and the
// log has no error line because the request itself succeeded.
TEST_F(OnlineWindow, OnlyPreReleasesLeaveInstallDisabled) {
  List(R"([{"tag_name":"v2.0.0-rc1","prerelease":true}])");
  Start(nullptr);
  EXPECT_FALSE(Enabled(WindowButton::kInstall));
  EXPECT_EQ(fake_.status, "Could not reach GitHub. You can still install from a file or uninstall.");
  EXPECT_EQ(fake_.log, "Game directory: " + Game());
}

// Nothing to install: Enter is not swallowed, the status that says so is read.
TEST_F(OnlineWindow, EnterWithoutAReleaseFocusesTheStatus) {
  List(R"([{"tag_name":"v2.0.0-rc1","prerelease":true}])");
  Start(nullptr);
  // This snapshot is taken after Start, so the comparison covers only what OnFolderEnter does.
  const auto before = SnapshotFolder(game_.path());
  OnFolderEnter(window_);
  const std::string kUnreachable = "Could not reach GitHub. You can still install from a file or uninstall.";
  EXPECT_EQ(fake_.status_focused, std::vector<std::string>{kUnreachable});
  EXPECT_TRUE(fake_.dialogs.empty());
  EXPECT_EQ(SnapshotFolder(game_.path()), before);
}

TEST_F(OnlineWindow, UnreachableServiceIsLogged) {
  // With no list registered, Canned answers 404, the failure is logged, and there is no target to
  // install.
  Start(nullptr);
  EXPECT_EQ(fake_.log, "Game directory: " + Game() +
                           "\nFailed to check for updates: GitHub API returned status 404 Not Found");
  EXPECT_FALSE(Enabled(WindowButton::kInstall));
}

// v1.2.0 is the target because it is the first non-pre-release; the choice list still shows every
// release, with pre-releases marked. v1.0.0 has only an asset ending in ".ZIP", which is not taken
// as a zip, so choosing it only logs an error. For v1.2.0 the asset ending in ".zip" is downloaded
// and the one ending in ".ZIP" is passed over.
TEST_F(OnlineWindow, ChoiceListNotesAndInstall) {
  List(R"([{"tag_name":"v1.3.0-rc1","prerelease":true,"body":"beta"},
           {"tag_name":"v1.2.0","body":"Notes here","assets":[
              {"name":"Kestrune.ZIP","browser_download_url":"https://dl.test/upper"},
              {"name":"Kestrune-v1.2.0.zip","browser_download_url":"https://dl.test/good"}]},
           {"tag_name":"v1.0.0","assets":[{"name":"a.ZIP","browser_download_url":"https://dl.test/upper"}]}])");
  HttpResult zip;
  zip.status = 200;
  zip.body = release_bytes_;
  answers_["https://dl.test/good"] = zip;
  Start(nullptr);
  EXPECT_NE(fake_.log.find("\nLatest version: v1.2.0"), std::string::npos);
  EXPECT_EQ(fake_.status, "Ready to install mod version v1.2.0.");

  // The answers are consumed across three installs: -1 cancels, index 2 picks v1.0.0, and index 1
  // picks v1.2.0, whose notes question gets the single yes.
  fake_.choices = {-1, 2, 1};
  fake_.answers = {true};
  OnInstall(window_);  // cancelled choice
  OnInstall(window_);  // v1.0.0: no notes, only ".ZIP"
  EXPECT_EQ(fake_.choice_lists[0], "v1.3.0-rc1 (pre-release)|v1.2.0|v1.0.0");
  EXPECT_NE(fake_.log.find("\nError: No .zip asset found in the release."), std::string::npos);
  EXPECT_EQ(fake_.dialogs.size(), 2u);  // two choice dialogs, no question, no box
  OnInstall(window_);
  // The five dialogs are three choice dialogs, the notes question for v1.2.0, and the completion
  // box.
  ASSERT_EQ(fake_.dialogs.size(), 5u);
  EXPECT_EQ(fake_.dialogs[3], "question Install v1.2.0: Release notes for v1.2.0:\n\nNotes here\n\nProceed?");
  EXPECT_EQ(fake_.dialogs[4].rfind("complete: The Sims Legacy Collection Kestrune version v1.2.0 installed "
                                   "successfully.\n\n",
                                   0),
            0u);
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v1.2.0");
  EXPECT_NE(fake_.log.find("\nDownloading Kestrune-v1.2.0.zip...\n"), std::string::npos) << fake_.log;
  EXPECT_EQ(fake_.install_label, "Reinstall");
}

TEST_F(OnlineWindow, DownloadFailureRefreshesThenShowsTheBox) {
  List(R"([{"tag_name":"v1.2.0","assets":[{"name":"k.zip","browser_download_url":"https://dl.test/missing"}]}])");
  Start(nullptr);
  const auto before = SnapshotFolder(game_.path());
  // Index 0 picks the only release. Its asset URL has no canned answer, so the download gets 404.
  fake_.choices = {0};
  fake_.status = "stale";
  OnInstall(window_);
  ASSERT_EQ(fake_.dialogs.size(), 2u);
  EXPECT_EQ(fake_.dialogs[1], "error Installation Failed: Download returned status 404 Not Found");
  EXPECT_EQ(fake_.status_when_dialog[1], "Ready to install mod version v1.2.0.");
  EXPECT_TRUE(Enabled(WindowButton::kBrowse));
  EXPECT_EQ(SnapshotFolder(game_.path()), before);
}

}  // namespace
