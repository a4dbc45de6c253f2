/*
 * Places each SteamValue at a registry root, key and value name, then writes it or deletes it
 * through the registry API. Wine is detected by looking up kernel32's wine_get_unix_file_name
 * export, which also turns a Windows path into a Linux one. ZDrivePath builds on UnixPathOf.
 */
#include "installer/win_fixtures.h"

namespace {

struct ValuePlace {
  HKEY root;
  const wchar_t* key;
  const wchar_t* name;
};

// kInstallPath, and any other value, falls through to the final return.
ValuePlace PlaceOf(SteamValue value) {
  switch (value) {
    case SteamValue::kUserSteamPath:
      return {HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath"};
    case SteamValue::kWow64InstallPath:
      return {HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Valve\\Steam", L"InstallPath"};
    case SteamValue::kInstallPath:
      break;
  }
  return {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Valve\\Steam", L"InstallPath"};
}

using UnixName = char*(CDECL*)(const wchar_t*);

// Null when kernel32 lacks the export; RunningUnderWine and UnixPathOf both rely on that.
UnixName WineUnixName() {
  return reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

}  // namespace

bool SetSteamValue(SteamValue value, DWORD type, const std::wstring& text) {
  const ValuePlace place = PlaceOf(value);
  // The size is in bytes and counts the terminating NUL: a 4-character text gives (4 + 1) * 2 = 10
  // bytes.
  return RegSetKeyValueW(place.root, place.key, place.name, type, text.c_str(),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

void ClearSteamValues() {
  for (SteamValue value : {SteamValue::kUserSteamPath, SteamValue::kWow64InstallPath, SteamValue::kInstallPath}) {
    const ValuePlace place = PlaceOf(value);
    // Results are ignored, so a value that is already absent does no harm.
    RegDeleteKeyValueW(place.root, place.key, place.name);
  }
}

std::filesystem::path DefaultSteamFolder() { return std::filesystem::path(L"C:\\Program Files (x86)\\Steam"); }

bool RunningUnderWine() { return WineUnixName() != nullptr; }

std::string UnixPathOf(const std::filesystem::path& path) {
  const UnixName to_unix = WineUnixName();
  if (to_unix == nullptr) return "";
  // The path is made absolute first, so a relative path resolves against the current directory.
  char* name = to_unix(std::filesystem::absolute(path).c_str());
  if (name == nullptr) return "";
  std::string text = name;
  // The returned buffer is copied before it is released on the process heap.
  HeapFree(GetProcessHeap(), 0, name);
  return text;
}

std::filesystem::path ZDrivePath(const std::filesystem::path& path) {
  const std::string unix_path = UnixPathOf(path);
  if (unix_path.empty()) return {};
  // UTF-8 never yields more UTF-16 units than it has bytes, so the buffer is large enough; the
  // resize trims it to the converted count. For example, "/home/a" becomes "Z:\home\a".
  std::wstring wide(unix_path.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, unix_path.data(), static_cast<int>(unix_path.size()),
                                                      wide.data(), static_cast<int>(wide.size()))));
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return std::filesystem::path(L"Z:" + wide);
}
