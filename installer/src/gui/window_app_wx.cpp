/*
 * Runs the wx event loop with one InstallerApp, whose OnInit builds the main frame from the
 * profile and release pointers that RunWindowApp stores in g_start before calling wxEntry.
 */
#include <wx/wx.h>

#include "installer/src/gui/main_frame_wx.h"
#include "installer/src/gui/window_app.h"

namespace {

struct AppStart {
  const GameProfile* profile = nullptr;
  const EmbeddedRelease* embedded = nullptr;
};
AppStart g_start;

class InstallerApp : public wxApp {
 public:
  bool OnInit() override {
    BuildMainFrame(*g_start.profile, g_start.embedded);
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(InstallerApp);

int RunWindowApp(const GameProfile& profile, const EmbeddedRelease& release) {
  g_start.profile = &profile;
  // A build without release bytes takes the online path.
  g_start.embedded = release.zip_bytes != nullptr ? &release : nullptr;
  return wxEntry(GetModuleHandleW(nullptr));
}
