// The system's folder and file pickers, modal on the calling thread. COM is
// started for them as a single-threaded apartment with OLE1 DDE off and stopped
// after; when it cannot start, the picker counts as cancelled.
#pragma once

#include <filesystem>
#include <string_view>

bool PickFolderDialog(std::string_view title, std::filesystem::path* folder);
// One filter, "Zip files", for *.zip.
bool PickZipFileDialog(std::string_view title, std::filesystem::path* file);
