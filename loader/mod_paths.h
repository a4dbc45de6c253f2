// Where the loader keeps the mod: the mod folder beside the loader, and the
// numbered run copies of the core inside it.
#pragma once

#include <cstdint>
#include <string>

// The path up to, not including, its last '\' or '/'; the whole path when it has
// neither.
std::wstring FolderOfPath(const std::wstring& path);

// The mod folder for a loader at this path.
std::wstring ModFolderFor(const std::wstring& loader_path);

// run\Kestrune_<process id>_<load number>.dll in the mod folder.
std::wstring CoreCopyPath(const std::wstring& mod_folder, uint32_t process_id, int32_t load_number);
