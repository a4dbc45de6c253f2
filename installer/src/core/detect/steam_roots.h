// The folders where Steam itself is installed, from Steam's registry values and
// the default folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view kDefaultSteamRoot = "C:\\Program Files (x86)\\Steam";

// Steam's three registry values in this order: HKCU Software\Valve\Steam
// SteamPath, HKLM SOFTWARE\WOW6432Node\Valve\Steam InstallPath, HKLM
// SOFTWARE\Valve\Steam InstallPath. A value is read only as REG_SZ of at most
// 1024 bytes; one that is missing, of another type or longer is left out. Each is
// UTF-8 (U+FFFD for an unpaired surrogate) without trailing NULs. Natively there
// is no registry: nothing.
std::vector<std::string> ReadSteamRegistryRoots();

// Whether two roots are the same folder: equal component by component, '/' and
// '\' alike, repeated and trailing separators ignored, the drive letter in any
// case and every other component byte for byte.
bool SameSteamRoot(std::string_view a, std::string_view b);

// The roots in order without repeats: the registry values (empty ones passed
// over), then the default root.
std::vector<std::string> CollectSteamRoots(const std::vector<std::string>& registry_values);
