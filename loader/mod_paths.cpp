/*
 * Builds the loader's paths by plain string joining: the mod folder beside the loader file and the
 * numbered names of the core copies.
 */
#include "loader/mod_paths.h"

std::wstring FolderOfPath(const std::wstring& path) {
  const size_t last = path.find_last_of(L"\\/");
  // A path with no separator is returned whole, so the mod folder is then joined onto the path
  // itself.
  return last == std::wstring::npos ? path : path.substr(0, last);
}

std::wstring ModFolderFor(const std::wstring& loader_path) { return FolderOfPath(loader_path) + L"\\Kestrune"; }

std::wstring CoreCopyPath(const std::wstring& mod_folder, uint32_t process_id, int32_t load_number) {
  return mod_folder + L"\\run\\Kestrune_" + std::to_wstring(process_id) + L"_" + std::to_wstring(load_number) +
         L".dll";
}
