/*
 * Shows the system file-open dialog, switched to folder mode for PickFolderDialog, and returns the
 * chosen file-system path. Pick creates and releases the dialog between CoInitializeEx and
 * CoUninitialize on every call, so no COM state outlives it; false means cancelled, failed or not
 * a file-system path.
 */
#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <string>

#include "installer/src/console/console_messages.h"
#include "installer/src/console/pickers.h"
#include "installer/src/core/install/utf8_text.h"

namespace {

// Copies the UTF-16 units one by one into wchar_t, which holds UTF-16 units on Windows.
std::wstring Wide(std::string_view text) {
  const std::u16string wide = Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

bool Pick(std::string_view title, bool folder, std::filesystem::path* picked) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) return false;
  bool ok = false;
  IFileOpenDialog* dialog = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                 reinterpret_cast<void**>(&dialog)))) {
    DWORD options = 0;
    dialog->GetOptions(&options);
    // FOS_FORCEFILESYSTEM limits picks to items with a file-system path, which GetDisplayName with
    // SIGDN_FILESYSPATH needs.
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
    if (folder) options |= FOS_PICKFOLDERS;
    else options |= FOS_FILEMUSTEXIST;
    dialog->SetOptions(options);
    const std::wstring wide_title = Wide(title);
    dialog->SetTitle(wide_title.c_str());
    const std::wstring filter_name = Wide(kMsgZipFilterName);
    const COMDLG_FILTERSPEC filter = {filter_name.c_str(), L"*.zip"};
    // Folder mode sets no file type filter.
    if (!folder) dialog->SetFileTypes(1, &filter);
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->Show(nullptr)) && SUCCEEDED(dialog->GetResult(&item))) {
      wchar_t* path = nullptr;
      if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        *picked = std::filesystem::path(path);
        CoTaskMemFree(path);
        ok = true;
      }
      item->Release();
    }
    dialog->Release();
  }
  CoUninitialize();
  return ok;
}

}  // namespace

bool PickFolderDialog(std::string_view title, std::filesystem::path* folder) { return Pick(title, true, folder); }

bool PickZipFileDialog(std::string_view title, std::filesystem::path* file) { return Pick(title, false, file); }
