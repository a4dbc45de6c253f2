#include <windows.h>

#include "installer/fixture_files.h"
#include "win/temp_folder.h"

namespace {

// The Linux path of a Windows path, through Wine's own export; empty when this is
// not Wine.
std::string UnixPathOf(const std::filesystem::path& path) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto to_unix = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (to_unix == nullptr) return "";
  char* name = to_unix(std::filesystem::absolute(path).c_str());
  if (name == nullptr) return "";
  std::string text = name;
  HeapFree(GetProcessHeap(), 0, name);
  return text;
}

std::wstring Quoted(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), static_cast<int>(wide.size()))));
  return L"\"" + wide + L"\"";
}

}  // namespace

ScratchFolder::ScratchFolder() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  static unsigned counter = 0;
  for (;;) {
    std::wstring candidate =
        std::wstring(base) + L"kri" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      break;
    }
  }
}

ScratchFolder::~ScratchFolder() { TempFolder::RemoveTree(path_.native()); }

bool MakeLink(const std::filesystem::path& link, const std::filesystem::path& target) {
  const std::string unix_link = UnixPathOf(link), unix_target = UnixPathOf(target);
  if (unix_link.empty() || unix_target.empty()) return false;
  // ln reached through Wine's Z: drive runs as the Linux program it is.
  std::wstring command = L"ln -s " + Quoted(unix_target) + L" " + Quoted(unix_link);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, 10000);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code == 0 && GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}
