// The installer's real wx window under Wine and Xvfb: its start-up, clicks and
// keys, the dialogs it shows (answered through wxTEST_DIALOG), the tab order and
// screenshots. Its main starts wx without running an application.
#include <windows.h>

#include <wx/wx.h>
#include <wx/dirdlg.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "installer/fake_game_folder.h"
#include "installer/fixture_files.h"
#include "installer/folder_snapshot.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/src/gui/main_frame_wx.h"

// A dialog the test did not expect, or one that did not come, fails the test.
class GtestModalHook : public wxTestingModalHook {
 public:
  GtestModalHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func) {}

 protected:
  void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_str().data(); }
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS GtestModalHook

namespace {

namespace fs = std::filesystem;

std::string Utf8(const wxString& text) { return std::string(text.utf8_str().data()); }

// A message box: its caption and text are recorded, the answer given.
struct SeenMessage {
  std::string caption;
  std::string text;
};
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
 public:
  ExpectMessage(int answer, SeenMessage* seen) : answer_(answer), seen_(seen) {}

 protected:
  int OnInvoked(wxMessageDialog* dialog) const override {
    seen_->caption = Utf8(dialog->GetCaption());
    seen_->text = Utf8(dialog->GetMessage());
    return answer_;
  }

 private:
  int answer_;
  SeenMessage* seen_;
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

void Settle() {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->Yield(true);
    Sleep(20);
  }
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

void Click(wxButton* button) {
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
}

class MainFrame : public testing::Test {
 protected:
  void SetUp() override {
    release_bytes_ = ReadBytes(fs::path(KR_TEST_ZIPS) / "release.zip");
    release_.release_version = "v1.1.0";
    release_.zip_bytes = reinterpret_cast<const uint8_t*>(release_bytes_.data());
    release_.zip_size = release_bytes_.size();
    detected_ = game_.path();
    g_detected = &detected_;
    MainFrameOptions options;
    options.detect_game_folder = &Detect;
    c_ = BuildMainFrame(GameProfiles[0], &release_, options);
    c_.frame->Raise();
    Settle();
  }
  void TearDown() override {
    c_.frame->Destroy();
    Settle();
    wxTheApp->ProcessIdle();  // deletes the destroyed frame
    g_detected = nullptr;
  }
  std::string Game() const { return Utf8Of(game_.path()); }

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
  EXPECT_EQ(Utf8(c_.log->GetValue()), "Game directory: " + Game() + "\nThis installer contains mod version v1.1.0.");
  EXPECT_EQ(Utf8(c_.status->GetLabel()), "Ready to install mod version v1.1.0.");
  EXPECT_TRUE(c_.install->IsEnabled());
  EXPECT_TRUE(c_.install_from_file->IsEnabled());
  EXPECT_FALSE(c_.uninstall->IsEnabled());
}

// The completion dialog as it came: text, focus, caret, its button; shown
// without a modal loop for a screenshot.
struct SeenCompletion {
  std::string title, text;
  long caret = -1;
  bool focus_on_text = false;
  int close_id = 0;
  std::string close_label;
  size_t colours = 0;
};
class ExpectCompletion : public wxExpectModalBase<wxDialog, ExpectCompletion> {
 public:
  ExpectCompletion(SeenCompletion* seen, fs::path shot) : seen_(seen), shot_(std::move(shot)) {}

 protected:
  int OnInvoked(wxDialog* dialog) const override {
    seen_->title = Utf8(dialog->GetTitle());
    dialog->Show();
    Settle();
    for (wxWindow* child : dialog->GetChildren()) {
      if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
        seen_->text = Utf8(text->GetValue());
        seen_->caret = text->GetInsertionPoint();
        seen_->focus_on_text = wxWindow::FindFocus() == text;
      } else if (auto* button = dynamic_cast<wxButton*>(child)) {
        seen_->close_id = button->GetId();
        seen_->close_label = Utf8(button->GetLabel());
      }
    }
    const Shot shot = Capture(dialog->GetHWND());
    SaveBmp(shot, shot_);
    seen_->colours = Colours(shot);
    dialog->Hide();
    return wxID_OK;
  }

 private:
  SeenCompletion* seen_;
  fs::path shot_;
};

fs::path ShotFolder() {
  const char* dir = std::getenv("KR_SCREENSHOT_DIR");
  std::string z = std::string("Z:") + (dir != nullptr ? dir : "/tmp");
  for (char& ch : z) ch = ch == '/' ? '\\' : ch;
  return fs::path(z);
}

// Keys posted to the focused control do not reach it under Wine without a window
// manager (checked): the press is the button's click event.
TEST_F(MainFrame, InstallShowsTheNotes) {
  SeenCompletion seen;
  wxTEST_DIALOG(Click(c_.install), ExpectCompletion(&seen, ShotFolder() / "installer_completion.bmp"));
  EXPECT_EQ(seen.title, "Installation Complete");
  EXPECT_EQ(seen.text.rfind("The Sims Legacy Collection Kestrune version v1.1.0 installed successfully.\n\nLaunch ", 0),
            0u)
      << seen.text;
  EXPECT_EQ(seen.caret, 0);
  EXPECT_TRUE(seen.focus_on_text);
  EXPECT_EQ(seen.close_id, wxID_OK);
  EXPECT_EQ(seen.close_label, "Close");
  EXPECT_GE(seen.colours, 8u);
  EXPECT_EQ(Utf8(c_.install->GetLabel()), "Reinstall");
  EXPECT_EQ(ReadFixtureFile(game_ / "Kestrune/accessibility_installed_version.txt"), "v1.1.0");
}

TEST_F(MainFrame, UninstallAnswers) {
  game_.InstallMod();
  SeenMessage question, done;
  wxTEST_DIALOG(Click(c_.uninstall), ExpectMessage(wxID_NO, &question));
  EXPECT_EQ(question.caption, "Confirm Uninstall");
  EXPECT_TRUE(FixtureExists(game_ / "version.dll"));
  wxTEST_DIALOG(Click(c_.uninstall), ExpectMessage(wxID_YES, &question), ExpectMessage(wxID_OK, &done));
  EXPECT_EQ(done.caption, "Uninstall Complete");
  EXPECT_EQ(done.text, "The The Sims Legacy Collection Kestrune has been uninstalled.");
  EXPECT_NE(Utf8(c_.log->GetValue()).find("\nRemoved: version.dll, Kestrune/\nUninstall complete."), std::string::npos);
  EXPECT_FALSE(FixtureExists(game_ / "version.dll"));
}

TEST_F(MainFrame, TypedNonGameFolderThenUninstall) {
  game_.InstallMod();
  const fs::path other = scratch_ / "Other";
  WriteFixtureFile(other / "version.dll", "someone else's");
  const auto before = SnapshotFolder(scratch_.path());
  c_.folder->SetValue(wxString::FromUTF8(Utf8Of(other).c_str()));
  SeenMessage error;
  wxTEST_DIALOG(Click(c_.uninstall), ExpectMessage(wxID_OK, &error));
  EXPECT_EQ(error.caption, "Cannot Uninstall");
  EXPECT_EQ(error.text, "Select the game folder to continue.");
  EXPECT_EQ(SnapshotFolder(scratch_.path()), before);
}

TEST_F(MainFrame, BrowseToANonGameFolderAndToTheGame) {
  const fs::path other = scratch_ / "Other";
  MakeFixtureFolder(other);
  std::string message;
  wxTEST_DIALOG(Click(c_.browse), ExpectFolder(Utf8Of(other), &message));
  EXPECT_EQ(message, "Select The Sims Legacy Collection game directory");
  EXPECT_EQ(Utf8(c_.folder->GetValue()), Game());
  EXPECT_EQ(Utf8(c_.status->GetLabel()), "That folder does not look like the game. Please browse again.");
  wxTEST_DIALOG(Click(c_.browse), ExpectFolder(Game(), &message));
  EXPECT_EQ(Utf8(c_.status->GetLabel()), "Ready to install mod version v1.1.0.");
}

TEST_F(MainFrame, TabOrderSkipsDisabledButtons) {
  std::vector<wxWindow*> expected{c_.folder, c_.browse, c_.log, c_.install, c_.install_from_file, c_.folder};
  // wx's own traversal, which the panel runs for Tab.
  wxWindow* at = c_.folder;
  for (size_t i = 1; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    at->SetFocus();
    at->Navigate(wxNavigationKeyEvent::IsForward);
    at = wxWindow::FindFocus();
    EXPECT_EQ(at, expected[i]);
    if (at == nullptr) break;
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

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new wxApp);
  int wx_argc = 1;
  char name[] = "installer_window_wintests";
  char* wx_argv[] = {name, nullptr};
  if (!wxEntryStart(wx_argc, wx_argv)) return 2;
  const int result = RUN_ALL_TESTS();
  wxEntryCleanup();
  return result;
}
