// The installer's real wx window under Wine and Xvfb: its start-up, keys and
// clicks, the dialogs it shows (answered through wxTEST_DIALOG), the online path
// over canned answers, the tab order and screenshots. Its main starts wx without
// running an application, but with an active event loop: without one, wx's Yield
// dispatches no window message, so no key would ever reach a control.
#include <windows.h>
#include <oleacc.h>

#include <wx/wx.h>
#include <wx/access.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "installer/fake_game_folder.h"
#include "installer/fixture_files.h"
#include "installer/folder_snapshot.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/src/gui/main_frame_wx.h"
#include "installer/src/online/http_client.h"
#include "installer/test_profiles.h"

namespace {

// An expectation's answer that lets the dialog run its own modal loop.
constexpr int kRunModalLoop = wxID_HIGHEST + 100;
// What the last dialog that ran its own loop ended with.
int g_modal_result = wxID_NONE;

}  // namespace

// A dialog the test did not expect, or one that did not come, fails the test.
class GtestModalHook : public wxTestingModalHook {
 public:
  GtestModalHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func) {}

 protected:
  void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_str().data(); }
  // An unexpected dialog is cancelled: shown, it would wait for a user for ever.
  int Enter(wxDialog* dialog) override {
    const int answer = wxTestingModalHook::Enter(dialog);
    if (answer == kRunModalLoop) return wxID_NONE;
    return answer == wxID_NONE ? wxID_CANCEL : answer;
  }
  void Exit(wxDialog* dialog) override { g_modal_result = dialog->GetReturnCode(); }
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS GtestModalHook

namespace {

namespace fs = std::filesystem;

std::string Utf8(const wxString& text) { return std::string(text.utf8_str().data()); }

// A message box: its caption and text are recorded, with the window's status
// line behind it when one is given, and the answer given.
struct SeenMessage {
  std::string caption;
  std::string text;
  std::string status;
};
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
 public:
  ExpectMessage(int answer, SeenMessage* seen, const wxTextCtrl* status = nullptr)
      : answer_(answer), seen_(seen), status_(status) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    seen_->caption = Utf8(dialog->GetCaption());
    seen_->text = Utf8(dialog->GetMessage());
    if (status_ != nullptr) seen_->status = Utf8(status_->GetValue());
    return answer_;
  }

 private:
  int answer_;
  SeenMessage* seen_;
  const wxTextCtrl* status_;
};

// The folder dialog: its message recorded, the path chosen.
class ExpectFolder : public wxExpectModalBase<wxDirDialog, ExpectFolder> {
 public:
  ExpectFolder(std::string path, std::string* message) : path_(std::move(path)), message_(message) {}

 protected:
  int OnInvoked(wxDirDialog* dialog) const override {
    *message_ = Utf8(dialog->GetMessage());
    dialog->SetPath(wxString::FromUTF8(path_.c_str()));
    return wxID_OK;
  }

 private:
  std::string path_;
  std::string* message_;
};

// The file dialog: its message and filter recorded, the file chosen.
struct SeenFileDialog {
  std::string message, wildcard;
};
class ExpectZipFile : public wxExpectModalBase<wxFileDialog, ExpectZipFile> {
 public:
  ExpectZipFile(std::string path, SeenFileDialog* seen) : path_(std::move(path)), seen_(seen) {}

 protected:
  int OnInvoked(wxFileDialog* dialog) const override {
    seen_->message = Utf8(dialog->GetMessage());
    seen_->wildcard = Utf8(dialog->GetWildcard());
    dialog->SetPath(wxString::FromUTF8(path_.c_str()));
    return wxID_OK;
  }

 private:
  std::string path_;
  SeenFileDialog* seen_;
};

void Descendants(wxWindow* window, std::vector<wxWindow*>* all) {
  for (wxWindow* child : window->GetChildren()) {
    all->push_back(child);
    Descendants(child, all);
  }
}

// The version choice: caption, message and the listed texts recorded, one picked.
struct SeenChoice {
  std::string caption, message;
  std::vector<std::string> items;
};
class ExpectChoice : public wxExpectModalBase<wxSingleChoiceDialog, ExpectChoice> {
 public:
  ExpectChoice(int pick, SeenChoice* seen) : pick_(pick), seen_(seen) {}

 protected:
  int OnInvoked(wxSingleChoiceDialog* dialog) const override {
    seen_->caption = Utf8(dialog->GetTitle());
    std::vector<wxWindow*> all;
    Descendants(dialog, &all);
    for (wxWindow* w : all) {
      if (auto* list = dynamic_cast<wxListBox*>(w)) {
        for (const wxString& item : list->GetStrings()) seen_->items.push_back(Utf8(item));
      } else if (auto* text = dynamic_cast<wxStaticText*>(w); text != nullptr && seen_->message.empty()) {
        seen_->message = Utf8(text->GetLabel());
      }
    }
    dialog->SetSelection(pick_);
    return wxID_OK;
  }

 private:
  int pick_;
  SeenChoice* seen_;
};

// Screenshots: the window's rectangle from the screen, as a 24-bit BMP.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

Shot Capture(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  Shot shot;
  shot.width = r.right - r.left;
  shot.height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, shot.width, shot.height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  shot.pixels.assign(p, p + static_cast<size_t>(shot.width) * shot.height);
  for (uint32_t& px : shot.pixels) px &= 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

void SaveBmp(const Shot& shot, const fs::path& file) {
  const uint32_t row = static_cast<uint32_t>((shot.width * 3 + 3) & ~3);
  const uint32_t size = 54 + row * static_cast<uint32_t>(shot.height);
  std::string bytes(size, '\0');
  auto put = [&bytes](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(shot.width), 4);
  put(22, static_cast<uint32_t>(shot.height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, row * static_cast<uint32_t>(shot.height), 4);
  for (int y = 0; y < shot.height; ++y) {
    const size_t at = 54 + row * static_cast<size_t>(shot.height - 1 - y);
    for (int x = 0; x < shot.width; ++x) put(at + 3 * static_cast<size_t>(x), shot.pixels[static_cast<size_t>(y) * shot.width + x], 3);
  }
  WriteFixtureFile(file, bytes);
}

size_t Colours(const Shot& shot, int top = 0, int bottom = -1) {
  if (bottom < 0) bottom = shot.height;
  std::set<uint32_t> seen;
  for (int y = std::max(top, 0); y < std::min(bottom, shot.height); ++y) {
    for (int x = 0; x < shot.width; ++x) seen.insert(shot.pixels[static_cast<size_t>(y) * shot.width + x]);
  }
  return seen.size();
}

// Runs the window messages queued so far (keys among them) through the active loop.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->Yield(true);
    Sleep(20);
  }
}

// Settles until the condition holds, for at most about three seconds: on a loaded
// machine Wine may take a while to bring a new window to the front.
template <typename Condition>
bool SettleUntil(Condition condition) {
  for (int i = 0; i < 30; ++i) {
    if (condition()) return true;
    Settle();
  }
  return condition();
}

// SendInput goes to the foreground window, so the focused control's window is
// brought to the front first.
void BringFocusToFront() {
  wxWindow* focus = wxWindow::FindFocus();
  if (focus == nullptr) return;
  const HWND root = GetAncestor(static_cast<HWND>(focus->GetHWND()), GA_ROOT);
  SettleUntil([root] {
    if (GetForegroundWindow() == root) return true;
    SetForegroundWindow(root);
    return false;
  });
}

// A key pressed and released through SendInput, to the focused control of the
// foreground window.
void Press(int key) {
  BringFocusToFront();
  wxUIActionSimulator keys;
  keys.Char(key);
  Settle();
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

fs::path* g_detected = nullptr;
std::optional<fs::path> Detect(const GameProfile&) {
  if (g_detected == nullptr) return std::nullopt;
  return *g_detected;
}

// A click as the button sends it; a disabled button sends none.
void Click(wxButton* button) {
  ASSERT_TRUE(button->IsEnabled()) << Utf8(button->GetLabel());
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
}

// A Linux path as Wine programs see it.
std::string WinPath(const std::string& path) {
  std::string z = "Z:" + path;
  for (char& ch : z) ch = ch == '/' ? '\\' : ch;
  return z;
}

fs::path ShotFolder() {
  const char* dir = std::getenv("KR_SCREENSHOT_DIR");
  return fs::path(WinPath(dir != nullptr ? dir : "/tmp"));
}

std::string ZipFile() { return WinPath(std::string(KR_TEST_ZIPS) + "/release.zip"); }

// The completion dialog as it was inside its own modal loop.
struct SeenCompletion {
  std::string title, text;
  long caret = -1;
  bool focus_on_text = false;
  int close_id = 0;
  std::string close_label;
  size_t colours = 0;
};

// Runs from the dialog's modal loop: focus, caret, button and a screenshot as the
// user meets them, then Tab and Space close it as a user would.
void InspectCompletion(wxDialog* dialog, SeenCompletion* seen, const fs::path& shot_file) {
  Settle();
  seen->title = Utf8(dialog->GetTitle());
  for (wxWindow* child : dialog->GetChildren()) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
      seen->text = Utf8(text->GetValue());
      seen->caret = text->GetInsertionPoint();
      seen->focus_on_text = wxWindow::FindFocus() == text;
    } else if (auto* button = dynamic_cast<wxButton*>(child)) {
      seen->close_id = button->GetId();
      seen->close_label = Utf8(button->GetLabel());
    }
  }
  const Shot shot = Capture(dialog->GetHWND());
  if (!shot_file.empty()) SaveBmp(shot, shot_file);
  seen->colours = Colours(shot);
  Press(WXK_TAB);
  Press(WXK_SPACE);
  // Ending the loop hides the dialog; the loop itself ends after this returns.
  if (!SettleUntil([dialog] { return !dialog->IsShown(); })) {
    ADD_FAILURE() << "Tab and Space did not close the completion dialog";
    dialog->EndModal(wxID_CANCEL);
  }
}

class ExpectCompletion : public wxExpectModalBase<wxDialog, ExpectCompletion> {
 public:
  explicit ExpectCompletion(SeenCompletion* seen, fs::path shot = {})
      : seen_(seen), shot_(std::move(shot)) {}

 protected:
  int OnInvoked(wxDialog* dialog) const override {
    if (dynamic_cast<wxMessageDialog*>(dialog) != nullptr || dialog->GetTitle() != "Installation Complete") {
      ADD_FAILURE() << "a dialog came in place of the completion dialog: " << Utf8(dialog->GetTitle());
      return wxID_CANCEL;
    }
    g_modal_result = wxID_NONE;
    SeenCompletion* seen = seen_;
    const fs::path shot = shot_;
    dialog->CallAfter([dialog, seen, shot] { InspectCompletion(dialog, seen, shot); });
    return kRunModalLoop;
  }

 private:
  SeenCompletion* seen_;
  fs::path shot_;
};

const std::string kHeading = "The Sims Legacy Collection Kestrune version v1.1.0 installed successfully.\n\nLaunch ";

class MainFrame : public testing::Test {
 protected:
  void SetUp() override {
    release_bytes_ = ReadBytes(fs::path(KR_TEST_ZIPS) / "release.zip");
    release_.release_version = "v1.1.0";
    release_.zip_bytes = reinterpret_cast<const uint8_t*>(release_bytes_.data());
    release_.zip_size = release_bytes_.size();
    detected_ = game_.path();
    g_detected = &detected_;
    Build(&release_);
  }
  void TearDown() override {
    Close();
    g_detected = nullptr;
  }
  // A window as the program starts it, in the foreground so that keys reach it;
  // the previous one goes.
  void Build(const EmbeddedRelease* embedded) {
    Close();
    MainFrameOptions options;
    options.detect_game_folder = &Detect;
    options.api_base = "https://releases.test";
    c_ = BuildMainFrame(*profile_, embedded, options);
    c_.frame->Raise();
    SetForegroundWindow(c_.frame->GetHWND());
    Settle();
  }
  void Close() {
    if (c_.frame == nullptr) return;
    c_.frame->Destroy();
    Settle();
    wxTheApp->ProcessIdle();  // deletes the destroyed frame
    c_ = {};
  }
  std::string Game() const { return Utf8Of(game_.path()); }
  std::string Log() const { return Utf8(c_.log->GetValue()); }
  std::string Status() const { return Utf8(c_.status->GetValue()); }

  const GameProfile* profile_ = &GameProfiles[0];
  ScratchFolder scratch_;
  FakeGameFolder game_{scratch_ / "Game"};
  fs::path detected_;
  std::string release_bytes_;
  EmbeddedRelease release_;
  MainFrameControls c_;
};

TEST_F(MainFrame, StartShowsTheDetectedFolderAndTheRelease) {
  EXPECT_EQ(Utf8(c_.frame->GetTitle()), "The Sims Legacy Collection Brenmoor");
  EXPECT_EQ(Utf8(c_.folder->GetValue()), Game());
  EXPECT_EQ(Log(), "Game directory: " + Game() + "\nThis installer contains mod version v1.1.0.");
  EXPECT_EQ(Status(), "Ready to install mod version v1.1.0.");
  EXPECT_TRUE(c_.install->IsEnabled());
  EXPECT_TRUE(c_.install_from_file->IsEnabled());
  EXPECT_FALSE(c_.uninstall->IsEnabled());
}

// Space on the focused Install, then Enter on the Reinstall it became; each time
// the completion dialog runs its own loop and is closed from the keyboard.
TEST_F(MainFrame, InstallFromTheKeyboard) {
  c_.install->SetFocus();
  Settle();
  ASSERT_EQ(wxWindow::FindFocus(), c_.install);
  SeenCompletion seen;
  wxTEST_DIALOG(Press(WXK_SPACE), ExpectCompletion(&seen, ShotFolder() / "installer_completion.bmp"));
  EXPECT_EQ(seen.title, "Installation Complete");
  EXPECT_EQ(seen.text.rfind(kHeading, 0), 0u) << seen.text;
  EXPECT_EQ(seen.caret, 0);
  EXPECT_TRUE(seen.focus_on_text);
  EXPECT_EQ(seen.close_id, wxID_OK);
  EXPECT_EQ(seen.close_label, "Close");
  EXPECT_EQ(g_modal_result, wxID_OK);
  EXPECT_GE(seen.colours, 8u);
  EXPECT_EQ(Utf8(c_.install->GetLabel()), "Reinstall");
  EXPECT_EQ(Status(), "Mod is up to date (version v1.1.0).");
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v1.1.0");

  WriteFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt", "v0.9.0");
  SetForegroundWindow(c_.frame->GetHWND());
  c_.install->SetFocus();
  Settle();
  SeenCompletion again;
  wxTEST_DIALOG(Press(WXK_RETURN), ExpectCompletion(&again));
  EXPECT_EQ(again.text.rfind(kHeading, 0), 0u) << again.text;
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v1.1.0");
}

TEST_F(MainFrame, UninstallNoThenYes) {
  game_.InstallMod();
  Build(&release_);
  ASSERT_TRUE(c_.uninstall->IsEnabled());
  SeenMessage question, done;
  wxTEST_DIALOG(Click(c_.uninstall), ExpectMessage(wxID_NO, &question));
  EXPECT_EQ(question.caption, "Confirm Uninstall");
  EXPECT_EQ(question.text,
            "Remove the The Sims Legacy Collection Kestrune?\n\nThis deletes from the game folder:\n"
            "version.dll\nKestrune/ (folder)");
  EXPECT_TRUE(FixtureExists(game_ / "version.dll"));
  EXPECT_TRUE(FixtureExists(game_ / "Kestrune"));
  wxTEST_DIALOG(Click(c_.uninstall), ExpectMessage(wxID_YES, &question), ExpectMessage(wxID_OK, &done, c_.status));
  EXPECT_EQ(done.caption, "Uninstall Complete");
  EXPECT_EQ(done.text, "The The Sims Legacy Collection Kestrune has been uninstalled.");
  EXPECT_EQ(done.status, "Ready to install mod version v1.1.0.");  // refreshed before the box
  EXPECT_NE(Log().find("\nRemoved: version.dll, Kestrune/\nUninstall complete."), std::string::npos) << Log();
  EXPECT_FALSE(FixtureExists(game_ / "version.dll"));
  EXPECT_FALSE(FixtureExists(game_ / "Kestrune"));
  EXPECT_FALSE(c_.uninstall->IsEnabled());
}

// The mod went while the window was open: nothing to remove, the box still comes.
TEST_F(MainFrame, UninstallWithNothingInstalled) {
  game_.InstallMod();
  Build(&release_);
  fs::remove(game_ / "version.dll");
  fs::remove_all(game_ / "Kestrune");
  SeenMessage question, done;
  wxTEST_DIALOG(Click(c_.uninstall), ExpectMessage(wxID_YES, &question), ExpectMessage(wxID_OK, &done));
  EXPECT_EQ(done.caption, "Uninstall Complete");
  EXPECT_NE(Log().find("\nNo mod files found to remove.\nUninstall complete."), std::string::npos) << Log();
}

TEST_F(MainFrame, TypedNonGameFolderThenUninstall) {
  game_.InstallMod();
  Build(&release_);
  const fs::path other = scratch_ / "Other";
  WriteFixtureFile(other / "version.dll", "someone else's");
  MakeFixtureFolder(other / "Kestrune");
  const auto before = SnapshotFolder(scratch_.path());
  c_.folder->SetValue(wxString::FromUTF8(Utf8Of(other).c_str()));
  SeenMessage error;
  wxTEST_DIALOG(Click(c_.uninstall), ExpectMessage(wxID_OK, &error));
  EXPECT_EQ(error.caption, "Cannot Uninstall");
  EXPECT_EQ(error.text, "Select the game folder to continue.");
  EXPECT_EQ(SnapshotFolder(scratch_.path()), before);
}

// Typing refreshes nothing, yet Install acts on the folder now in the field.
TEST_F(MainFrame, TypedGameFolderTakesEffectWithoutARefresh) {
  game_.InstallMod();
  WriteFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt", "v1.0.0");
  Build(&release_);
  ASSERT_EQ(Status(), "Update available: v1.0.0 to v1.1.0.");
  FakeGameFolder second(scratch_ / "Second");
  const auto detected_before = SnapshotFolder(game_.path());
  c_.folder->SetValue(wxString::FromUTF8(Utf8Of(second.path()).c_str()));
  Settle();
  EXPECT_EQ(Status(), "Update available: v1.0.0 to v1.1.0.");
  EXPECT_EQ(Utf8(c_.install->GetLabel()), "Update");
  SeenCompletion seen;
  wxTEST_DIALOG(Click(c_.install), ExpectCompletion(&seen));
  EXPECT_EQ(ReadFixtureFile(second / "Kestrune/accessibility_installed_version.txt"), "v1.1.0");
  EXPECT_TRUE(FixtureExists(second / "version.dll"));
  EXPECT_EQ(SnapshotFolder(game_.path()), detected_before);
  EXPECT_EQ(Status(), "Mod is up to date (version v1.1.0).");
}

TEST_F(MainFrame, BrowseToANonGameFolderAndToTheGame) {
  const fs::path other = scratch_ / "Other";
  MakeFixtureFolder(other);
  c_.browse->SetFocus();
  Settle();
  ASSERT_EQ(wxWindow::FindFocus(), c_.browse);
  std::string message;
  wxTEST_DIALOG(Click(c_.browse), ExpectFolder(Utf8Of(other), &message));
  EXPECT_EQ(message, "Select The Sims Legacy Collection game directory");
  EXPECT_EQ(Utf8(c_.folder->GetValue()), Game());
  EXPECT_EQ(Status(), "That folder does not look like the game. Please browse again.");
  EXPECT_TRUE(SettleUntil([this] { return wxWindow::FindFocus() == c_.status; }));
  wxTEST_DIALOG(Click(c_.browse), ExpectFolder(Game(), &message));
  EXPECT_EQ(Status(), "Ready to install mod version v1.1.0.");
}

TEST_F(MainFrame, InstallFromFileKeepsTheVersionFile) {
  game_.InstallMod();
  WriteFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt", "v0.9.0");
  WriteFixtureFile(game_ / "Kestrune/stale.txt", "left by an old version");
  Build(&release_);
  SeenFileDialog file;
  SeenCompletion seen;
  wxTEST_DIALOG(Click(c_.install_from_file), ExpectZipFile(ZipFile(), &file), ExpectCompletion(&seen));
  EXPECT_EQ(file.message, "Select mod zip file");
  EXPECT_EQ(file.wildcard, "Zip files (*.zip)|*.zip");
  EXPECT_EQ(seen.text.rfind("The Sims Legacy Collection Kestrune installed from file.\n\nLaunch ", 0), 0u) << seen.text;
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v0.9.0");
  EXPECT_NE(Log().find("\nInstalled 53 files from release.zip."), std::string::npos) << Log();
  EXPECT_EQ(Status(), "Update available: v0.9.0 to v1.1.0.");
}

TEST_F(MainFrame, RequiredFileMissingThenEngineFailure) {
  FakeGameFolder bare(scratch_ / "Bare", /*ui_text=*/false);
  detected_ = bare.path();
  Build(&release_);
  const auto before = SnapshotFolder(bare.path());
  SeenMessage missing;
  wxTEST_DIALOG(Click(c_.install), ExpectMessage(wxID_OK, &missing));
  EXPECT_EQ(missing.caption, "Cannot Install");
  EXPECT_EQ(missing.text.rfind("No GameData\\UIText.iff found", 0), 0u) << missing.text;
  EXPECT_EQ(SnapshotFolder(bare.path()), before);

  // A broken embedded release: the log line, a refresh, then the box.
  const std::string junk = "not a zip";
  const EmbeddedRelease broken{"v1.1.0", reinterpret_cast<const uint8_t*>(junk.data()), junk.size()};
  detected_ = game_.path();
  Build(&broken);
  c_.status->ChangeValue("stale");
  SeenMessage failed;
  wxTEST_DIALOG(Click(c_.install), ExpectMessage(wxID_OK, &failed, c_.status));
  EXPECT_EQ(failed.caption, "Installation Failed");
  EXPECT_EQ(failed.text.rfind("Failed to open zip: ", 0), 0u) << failed.text;
  EXPECT_EQ(failed.status, "Ready to install mod version v1.1.0.");
  EXPECT_NE(Log().find("\nError: Failed to open zip: "), std::string::npos) << Log();
  EXPECT_TRUE(c_.browse->IsEnabled());
  EXPECT_TRUE(c_.install->IsEnabled());
  EXPECT_FALSE(FixtureExists(game_ / "version.dll"));
}

// What a screen reader asks the system for a control: the object the control
// answers WM_GETOBJECT with (wx's for a named field, the system's own for a
// button), its name and value.
struct ReaderView {
  std::string name, value;
};
ReaderView ScreenReaderView(wxWindow* control) {
  ReaderView view{"<no object>", ""};
  // IAccessible's interface id, spelled out: mingw's libuuid and liboleacc both
  // define IID_IAccessible, and naming it links both.
  static const IID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(static_cast<HWND>(control->GetHWND()), OBJID_CLIENT, kIAccessible,
                                        reinterpret_cast<void**>(&object))) ||
      object == nullptr) {
    return view;
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  view.name = SUCCEEDED(object->get_accName(self, &text)) && text != nullptr ? Utf8(wxString(text)) : "<no name>";
  SysFreeString(text);
  text = nullptr;
  if (SUCCEEDED(object->get_accValue(self, &text)) && text != nullptr) view.value = Utf8(wxString(text));
  SysFreeString(text);
  object->Release();
  return view;
}

TEST_F(MainFrame, EveryControlHasANameAndInstallIsTheDefault) {
  const std::pair<wxWindow*, std::string> controls[] = {
      {c_.status, "Status"},        {c_.folder, "Game directory:"},
      {c_.browse, "Browse..."},     {c_.log, "Log:"},
      {c_.install, "Install"},      {c_.install_from_file, "Install from file..."},
      {c_.uninstall, "Uninstall"},
  };
  for (const auto& [control, name] : controls) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ScreenReaderView(control).name, name);
  }
  // The fields' names as wx holds them, and the status sentence as their value.
  for (wxWindow* field : {c_.status, c_.folder, c_.log}) {
    wxString name;
    ASSERT_NE(field->GetAccessible(), nullptr);
    EXPECT_EQ(field->GetAccessible()->GetName(wxACC_SELF, &name), wxACC_OK);
    EXPECT_FALSE(name.empty());
  }
  EXPECT_EQ(ScreenReaderView(c_.status).value, "Ready to install mod version v1.1.0.");
  EXPECT_EQ(c_.frame->GetDefaultItem(), c_.install);
}

// Enter in the folder field of a detected game installs, as the default button says.
TEST_F(MainFrame, EnterInTheFolderFieldInstalls) {
  c_.folder->SetFocus();
  Settle();
  ASSERT_EQ(wxWindow::FindFocus(), c_.folder);
  SeenCompletion seen;
  wxTEST_DIALOG(Press(WXK_RETURN), ExpectCompletion(&seen));
  EXPECT_EQ(seen.text.rfind(kHeading, 0), 0u) << seen.text;
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v1.1.0");
}

// No game found, so Install is disabled: a folder typed by hand and Enter. The
// field is read again; a folder that is not the game's gets the Browse handler's
// sentence, focused for a screen reader, and the game's installs.
TEST_F(MainFrame, TypedFolderAndEnterWithNoGameDetected) {
  g_detected = nullptr;
  Build(&release_);
  const fs::path other = scratch_ / "Other";
  WriteFixtureFile(other / "readme.txt", "not the game");
  const auto before = SnapshotFolder(scratch_.path());
  const std::string kNotTheGame = "That folder does not look like the game. Please browse again.";
  auto type = [this](const std::string& folder) {
    c_.folder->SetFocus();
    Settle();
    ASSERT_EQ(wxWindow::FindFocus(), c_.folder);
    c_.folder->SetValue(wxString::FromUTF8(folder.c_str()));
    Settle();
    EXPECT_FALSE(c_.install->IsEnabled());  // typing triggers nothing
  };

  type(Utf8Of(other));
  EXPECT_EQ(Status(), "Select the game folder to continue.");
  {
    GtestModalHook no_dialog(__FILE__, __LINE__, __func__);
    Press(WXK_RETURN);
    no_dialog.CheckUnmetExpectations();
  }
  EXPECT_EQ(Status(), kNotTheGame);
  EXPECT_TRUE(SettleUntil([this] { return wxWindow::FindFocus() == c_.status; }));
  EXPECT_EQ(SnapshotFolder(scratch_.path()), before);

  type(Game());
  EXPECT_EQ(Status(), kNotTheGame);
  SeenCompletion seen;
  wxTEST_DIALOG(Press(WXK_RETURN), ExpectCompletion(&seen));
  EXPECT_EQ(seen.text.rfind(kHeading, 0), 0u) << seen.text;
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v1.1.0");
  EXPECT_EQ(Status(), "Mod is up to date (version v1.1.0).");
}

// A sentence the user has to act on takes the focus, so a screen reader reads it.
TEST_F(MainFrame, FailedDetectionFocusesTheStatus) {
  g_detected = nullptr;
  Build(&release_);
  EXPECT_EQ(Status(), "Select the game folder to continue.");
  EXPECT_TRUE(SettleUntil([this] { return wxWindow::FindFocus() == c_.status; }));
}

// Tab from the field round the window; a disabled Uninstall is skipped.
TEST_F(MainFrame, TabOrderSkipsDisabledButtons) {
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "mod installed" : "no mod");
    if (installed) {
      game_.InstallMod();
      Build(&release_);
    }
    std::vector<wxWindow*> expected{c_.browse, c_.log, c_.install, c_.install_from_file};
    if (installed) expected.push_back(c_.uninstall);
    expected.push_back(c_.status);  // read-only, yet reached
    expected.push_back(c_.folder);
    c_.folder->SetFocus();
    Settle();
    ASSERT_EQ(wxWindow::FindFocus(), c_.folder);
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      Press(WXK_TAB);
      EXPECT_EQ(wxWindow::FindFocus(), expected[i]);
    }
  }
}

TEST_F(MainFrame, ScreenshotHasRealPixels) {
  c_.frame->Update();
  Settle();
  const Shot shot = Capture(c_.frame->GetHWND());
  SaveBmp(shot, ShotFolder() / "installer_main.bmp");
  EXPECT_GE(Colours(shot), 8u);
  RECT frame{}, button{};
  GetWindowRect(c_.frame->GetHWND(), &frame);
  GetWindowRect(c_.install->GetHWND(), &button);
  EXPECT_GT(Colours(shot, button.top - frame.top, button.bottom - frame.top), 1u);
}

// The online path in a window built without an embedded release: the release
// list and downloads come from canned answers put where HttpGet would be.
std::map<std::string, HttpResult>* g_answers = nullptr;
HttpResult Canned(const std::string& url, const HttpOptions&) {
  const auto it = g_answers->find(url);
  if (it != g_answers->end()) return it->second;
  HttpResult missing;
  missing.status = 404;
  return missing;
}

class OnlineFrame : public MainFrame {
 protected:
  void SetUp() override {
    saved_ = HttpTransport();
    HttpTransport() = &Canned;
    g_answers = &answers_;
    profile_ = &kOnlineTestProfile;
    MainFrame::SetUp();
  }
  void TearDown() override {
    MainFrame::TearDown();
    HttpTransport() = saved_;
    g_answers = nullptr;
  }
  void Answer(const std::string& url, std::string body) {
    HttpResult r;
    r.status = 200;
    r.body = std::move(body);
    answers_[url] = r;
  }
  void List(std::string json) {
    Answer("https://releases.test/repos/" + std::string(kTestReleaseRepo) + "/releases", std::move(json));
  }

  std::map<std::string, HttpResult> answers_;
  HttpGetFunction saved_ = nullptr;
};

TEST_F(OnlineFrame, OnlyPreReleasesLeaveInstallDisabled) {
  List(R"([{"tag_name":"v2.0.0-rc1","prerelease":true,"assets":[]}])");
  Build(nullptr);
  EXPECT_EQ(Log(), "Game directory: " + Game());
  EXPECT_EQ(Status(), "Could not reach GitHub. You can still install from a file or uninstall.");
  EXPECT_FALSE(c_.install->IsEnabled());
  EXPECT_TRUE(c_.install_from_file->IsEnabled());
}

TEST_F(OnlineFrame, ChoiceListNotesAndAssets) {
  List(R"([{"tag_name":"v1.3.0-rc1","prerelease":true,"body":"beta"},
           {"tag_name":"v1.2.0","body":"Notes here","assets":[
              {"name":"Kestrune.ZIP","browser_download_url":"https://dl.test/upper"},
              {"name":"Kestrune-v1.2.0.zip","browser_download_url":"https://dl.test/good"}]},
           {"tag_name":"v1.0.0","body":"","assets":[{"name":"a.ZIP","browser_download_url":"https://dl.test/upper"}]}])");
  Answer("https://dl.test/good", release_bytes_);
  Build(nullptr);
  EXPECT_EQ(Log(), "Game directory: " + Game() + "\nLatest version: v1.2.0");
  EXPECT_EQ(Status(), "Ready to install mod version v1.2.0.");

  // v1.0.0: an empty body asks nothing, and ".ZIP" is no ".zip": a log line, no box.
  const auto before = SnapshotFolder(game_.path());
  SeenChoice choice;
  wxTEST_DIALOG(Click(c_.install), ExpectChoice(2, &choice));
  EXPECT_EQ(choice.caption, "Choose Version");
  EXPECT_EQ(choice.message, "Select a version to install:");
  EXPECT_EQ(choice.items, (std::vector<std::string>{"v1.3.0-rc1 (pre-release)", "v1.2.0", "v1.0.0"}));
  EXPECT_EQ(Log().substr(Log().rfind('\n') + 1), "Error: No .zip asset found in the release.");
  EXPECT_EQ(SnapshotFolder(game_.path()), before);

  SeenChoice again;
  SeenMessage notes;
  SeenCompletion seen;
  wxTEST_DIALOG(Click(c_.install), ExpectChoice(1, &again), ExpectMessage(wxID_YES, &notes), ExpectCompletion(&seen));
  EXPECT_EQ(notes.caption, "Install v1.2.0");
  EXPECT_EQ(notes.text, "Release notes for v1.2.0:\n\nNotes here\n\nProceed?");
  EXPECT_EQ(seen.text.rfind("The Sims Legacy Collection Kestrune version v1.2.0 installed successfully.\n\n", 0), 0u)
      << seen.text;
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v1.2.0");
  EXPECT_NE(Log().find("\nDownloading Kestrune-v1.2.0.zip...\n"), std::string::npos) << Log();
  EXPECT_EQ(Utf8(c_.install->GetLabel()), "Reinstall");
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new wxApp);
  int wx_argc = 1;
  char name[] = "installer_window_wintests";
  char* wx_argv[] = {name, nullptr};
  if (!wxEntryStart(wx_argc, wx_argv)) return 2;
  int result = 0;
  {
    wxEventLoopGuarantor loop;
    result = RUN_ALL_TESTS();
  }
  wxEntryCleanup();
  return result;
}
