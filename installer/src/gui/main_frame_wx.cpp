/*
 * Builds the wxWidgets main window and connects the OS-free InstallerWindow logic to it.
 * BuildMainFrame creates the controls and fills WindowUi with the free functions below. Each of
 * those functions casts its context back to the shared FrameState, either to reach a control or to
 * parent a modal dialog. StartWindow runs before the handlers are bound and before the frame is
 * shown, so a focus request made then is stored in FrameState and applied after Show. FrameState
 * is owned by the shared_ptr copies that the bound handlers capture, and that keeps ui.context
 * valid while they exist.
 */
#include "installer/src/gui/main_frame_wx.h"

#include <wx/wx.h>
#include <wx/access.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include <memory>

#include "installer/src/core/install/installer_messages.h"
#include "installer/src/gui/window_messages.h"

namespace {

// The record behind every ui.context pointer: the controls, the window logic's state, and a focus
// request waiting for the frame to be shown.
struct FrameState {
  MainFrameControls controls;
  InstallerWindow window;
  // Set by FocusStatus while the frame is hidden; BuildMainFrame reads it once, right after Show.
  bool focus_status_when_shown = false;
};

// The status line: read-only, yet reached by Tab, so that a screen reader user
// finds the sentence that says what to do next (wx skips a read-only one-line
// field otherwise).
class StatusField : public wxTextCtrl {
 public:
  StatusField(wxWindow* parent, const wxString& text)
      : wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxBORDER_NONE) {}
  // Tied to IsEnabled, so a disabled status field drops out of the Tab order the way any disabled
  // control does.
  bool AcceptsFocusFromKeyboard() const override { return IsEnabled(); }
};

#if wxUSE_ACCESSIBILITY
// The name a screen reader gives a field, where the field has no text of its own
// that could name it; everything else comes from the system's own object.
class FieldName : public wxAccessible {
 public:
  FieldName(wxWindow* window, const wxString& name) : wxAccessible(window), name_(name) {}
  // Answers only for the field itself; for a child id it returns not implemented, so the system
  // object's answer stands.
  wxAccStatus GetName(int child, wxString* name) override {
    if (child != wxACC_SELF) return wxACC_NOT_IMPLEMENTED;
    *name = name_;
    return wxACC_OK;
  }

 private:
  wxString name_;
};
#endif

// SetAccessible takes the new FieldName, which then lives with the field; without accessibility
// support the call compiles to nothing.
void NameField(wxWindow* field, std::string_view name) {
#if wxUSE_ACCESSIBILITY
  field->SetAccessible(new FieldName(field, wxString::FromUTF8(name.data(), name.size())));
#else
  (void)field;
  (void)name;
#endif
}

wxString Wx(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }
// Copies exactly length() bytes of the UTF-8 buffer, the inverse of Wx above.
std::string Utf8(const wxString& text) {
  const wxScopedCharBuffer buffer = text.utf8_str();
  return std::string(buffer.data(), buffer.length());
}
// Every WindowUi callback receives the FrameState address that BuildMainFrame stores in
// ui.context; any other pointer here is undefined behaviour.
FrameState& State(void* context) { return *static_cast<FrameState*>(context); }

std::string FolderText(void* context) { return Utf8(State(context).controls.folder->GetValue()); }
// ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so filling the field in from code raises no
// text event.
void SetFolderText(void* context, const std::string& text) { State(context).controls.folder->ChangeValue(Wx(text)); }
// The first line goes in bare and later ones get a leading "\n". Lines "a" then "b" give "a\nb",
// the same text WithLogLine builds.
void AppendLine(void* context, const std::string& line) {
  wxTextCtrl* log = State(context).controls.log;
  if (log->IsEmpty()) {
    log->SetValue(Wx(line));
  } else {
    log->AppendText(Wx("\n" + line));
  }
}
void SetStatus(void* context, const std::string& text) { State(context).controls.status->ChangeValue(Wx(text)); }
// When the frame is already visible the focus moves at once; otherwise only the flag is set.
void FocusStatus(void* context) {
  FrameState& state = State(context);
  // Before the frame is shown a focus would not hold: it is moved once shown.
  if (!state.controls.frame->IsShown()) {
    state.focus_status_when_shown = true;
    return;
  }
  state.controls.status->SetFocus();
}
void SetInstallLabel(void* context, const std::string& label) { State(context).controls.install->SetLabel(Wx(label)); }
// Any button other than Browse, Install or Uninstall falls through to Install from file.
void SetEnabled(void* context, WindowButton button, bool enabled) {
  const MainFrameControls& c = State(context).controls;
  wxButton* target = button == WindowButton::kBrowse        ? c.browse
                     : button == WindowButton::kInstall     ? c.install
                     : button == WindowButton::kUninstall   ? c.uninstall
                                                            : c.install_from_file;
  target->Enable(enabled);
}
// Writes *folder only when the dialog closes with OK; on cancel it stays untouched and false is
// returned.
bool PickFolder(void* context, const std::string& message, std::string* folder) {
  wxDirDialog dialog(State(context).controls.frame, Wx(message), wxEmptyString, wxDD_DEFAULT_STYLE);
  if (dialog.ShowModal() != wxID_OK) return false;
  *folder = Utf8(dialog.GetPath());
  return true;
}
// wxFD_FILE_MUST_EXIST makes the dialog refuse a name that does not exist, so OK always yields an
// existing file.
bool PickZipFile(void* context, const std::string& message, std::string* file) {
  wxFileDialog dialog(State(context).controls.frame, Wx(message), wxEmptyString, wxEmptyString, Wx(kMsgZipWildcard),
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return false;
  *file = Utf8(dialog.GetPath());
  return true;
}
bool AskYesNo(void* context, std::string_view text, std::string_view caption) {
  wxMessageDialog dialog(State(context).controls.frame, Wx(text), Wx(caption), wxYES_NO | wxICON_QUESTION);
  return dialog.ShowModal() == wxID_YES;
}
void ErrorBox(void* context, const std::string& message, const std::string& caption) {
  wxMessageDialog dialog(State(context).controls.frame, Wx(message), Wx(caption), wxOK | wxICON_ERROR);
  dialog.ShowModal();
}
void InfoBox(void* context, const std::string& message, const std::string& caption) {
  wxMessageDialog dialog(State(context).controls.frame, Wx(message), Wx(caption), wxOK | wxICON_INFORMATION);
  dialog.ShowModal();
}
// The dialog is a resizable 640x480 modal on this stack frame; its sizers and children belong to
// it and go when the function returns.
void InstallComplete(void* context, const std::string& text) {
  wxDialog dialog(State(context).controls.frame, wxID_ANY, Wx(kMsgCompleteTitle), wxDefaultPosition, wxSize(640, 480),
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  auto* box = new wxBoxSizer(wxVERTICAL);
  box->Add(new wxStaticText(&dialog, wxID_ANY, Wx(kMsgNotesLabel)), 0, wxEXPAND | wxALL, 8);
  auto* notes = new wxTextCtrl(&dialog, wxID_ANY, Wx(text), wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
  box->Add(notes, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer(1);
  row->Add(new wxButton(&dialog, wxID_OK, Wx(kMsgCloseButton)), 0, wxALL, 4);
  box->Add(row, 0, wxEXPAND | wxALL, 4);
  dialog.SetSizer(box);
  dialog.Centre(wxBOTH);
  // Caret at the start and focus in the notes, so keyboard and screen reader users begin at the
  // first line of the text.
  notes->SetInsertionPoint(0);
  notes->SetFocus();
  dialog.ShowModal();
}
// The first entry is preselected; the result is the chosen index on OK and -1 on any other close.
int Choose(void* context, std::string_view message, std::string_view caption, const std::vector<std::string>& choices) {
  wxArrayString items;
  for (const std::string& choice : choices) items.Add(Wx(choice));
  wxSingleChoiceDialog dialog(State(context).controls.frame, Wx(message), Wx(caption), items, nullptr,
                              wxCHOICEDLG_STYLE);
  dialog.SetSelection(0);
  if (dialog.ShowModal() != wxID_OK) return -1;
  return dialog.GetSelection();
}

}  // namespace

// The frame has no parent and is shown here; the returned pointers belong to wx, and the caller
// only reads them.
MainFrameControls BuildMainFrame(const GameProfile& profile, const EmbeddedRelease* embedded,
                                 const MainFrameOptions& options) {
  auto state = std::make_shared<FrameState>();
  MainFrameControls& c = state->controls;
  c.frame = new wxFrame(nullptr, wxID_ANY, Wx(FillIn(kMsgFrameTitle, {profile.display_name})), wxDefaultPosition,
                        wxSize(700, 520), wxDEFAULT_FRAME_STYLE);
  auto* panel = new wxPanel(c.frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* box = new wxBoxSizer(wxVERTICAL);
  // Each field has its label just before it (the system's own rule for naming a
  // field) and the same name set on it.
  c.status = new StatusField(panel, Wx(kMsgDetecting));
  // Matching the panel's colour makes the borderless read-only field read as a line of text.
  c.status->SetBackgroundColour(panel->GetBackgroundColour());
  NameField(c.status, kMsgStatusName);
  box->Add(c.status, 0, wxEXPAND | wxALL, 8);
  auto* folder_row = new wxBoxSizer(wxHORIZONTAL);
  folder_row->Add(new wxStaticText(panel, wxID_ANY, Wx(kMsgGameDirectoryLabel)), 0, wxALL, 4);
  // Enter in the folder field is its own: the default button may still be
  // disabled from before the folder was typed.
  c.folder = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  NameField(c.folder, kMsgGameDirectoryLabel);
  folder_row->Add(c.folder, 1, wxEXPAND | wxALL, 4);
  c.browse = new wxButton(panel, wxID_ANY, Wx(kMsgBrowseButton));
  folder_row->Add(c.browse, 0, wxALL, 4);
  box->Add(folder_row, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  box->Add(new wxStaticText(panel, wxID_ANY, Wx(kMsgLogLabel)), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  c.log = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
  NameField(c.log, kMsgLogLabel);
  box->Add(c.log, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer(1);
  c.install = new wxButton(panel, wxID_ANY, Wx(kMsgInstallButton));
  c.install_from_file = new wxButton(panel, wxID_ANY, Wx(kMsgInstallFromFileButton));
  c.uninstall = new wxButton(panel, wxID_ANY, Wx(kMsgUninstallButton));
  for (wxButton* b : {c.install, c.install_from_file, c.uninstall}) buttons->Add(b, 0, wxALL, 4);
  box->Add(buttons, 0, wxEXPAND | wxALL, 4);
  panel->SetSizer(box);
  // Enter where no control takes it presses Install, which first checks the folder like a click.
  c.install->SetDefault();

  // Each callback receives ui.context, which is the FrameState, and reaches the controls through
  // it.
  WindowUi& ui = state->window.ui;
  ui.folder_text = &FolderText;
  ui.set_folder_text = &SetFolderText;
  ui.append_log = &AppendLine;
  ui.set_status = &SetStatus;
  ui.set_install_label = &SetInstallLabel;
  ui.set_enabled = &SetEnabled;
  ui.focus_status = &FocusStatus;
  ui.pick_folder = &PickFolder;
  ui.pick_zip_file = &PickZipFile;
  ui.ask_yes_no = &AskYesNo;
  ui.error_box = &ErrorBox;
  ui.info_box = &InfoBox;
  ui.install_complete = &InstallComplete;
  ui.choose = &Choose;
  ui.detect_game_folder = options.detect_game_folder;
  // A raw address: it stays valid only through the shared_ptr copies the handlers capture below.
  ui.context = state.get();
  state->window.profile = &profile;
  state->window.api_base = options.api_base;
  // Runs before any handler is bound, so no click can reach the logic before release_state exists.
  StartWindow(state->window, embedded);

  // The handlers share the state; it goes with the last of them, when the frame does.
  c.browse->Bind(wxEVT_BUTTON, [state](wxCommandEvent&) { OnBrowse(state->window); });
  c.install->Bind(wxEVT_BUTTON, [state](wxCommandEvent&) { OnInstall(state->window); });
  c.install_from_file->Bind(wxEVT_BUTTON, [state](wxCommandEvent&) { OnInstallFromFile(state->window); });
  c.uninstall->Bind(wxEVT_BUTTON, [state](wxCommandEvent&) { OnUninstall(state->window); });
  c.folder->Bind(wxEVT_TEXT_ENTER, [state](wxCommandEvent&) { OnFolderEnter(state->window); });
  c.frame->Show();
  // Applies a focus request that FocusStatus deferred during StartWindow while the frame was still
  // hidden.
  if (state->focus_status_when_shown) c.status->SetFocus();
  // A copy of the pointers; the state itself survives through the captured shared_ptrs.
  return c;
}
