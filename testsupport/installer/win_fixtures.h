// Windows-side helpers of the installer's tests: Steam's registry values in the
// run's private prefix, the default Steam folder, and paths through Wine's Z:
// drive.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

enum class SteamValue { kUserSteamPath, kWow64InstallPath, kInstallPath };

// Writes one of Steam's three values with the given type and text (its bytes
// with the terminating NUL).
bool SetSteamValue(SteamValue value, DWORD type, const std::wstring& text);
// Deletes all three values.
void ClearSteamValues();

// C:\Program Files (x86)\Steam of the prefix.
std::filesystem::path DefaultSteamFolder();

// The Linux path (UTF-8) of a Windows path; empty when this is not Wine.
std::string UnixPathOf(const std::filesystem::path& path);

// The path as Z:\<its Linux path>, the form Steam's values take for a Linux
// folder; empty when this is not Wine.
std::filesystem::path ZDrivePath(const std::filesystem::path& path);
bool RunningUnderWine();
