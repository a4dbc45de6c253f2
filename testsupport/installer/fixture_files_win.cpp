#include <windows.h>

#include "installer/fixture_files.h"
#include "installer/win_fixtures.h"
#include "win/temp_folder.h"

namespace {

std::wstring Quoted(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int length = static_cast<int>(utf8.size());
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), length)));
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
  // Wine gives no exit code for a Linux program, and its handle may be signalled
  // before the program ends: the link's appearance tells.
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int waited = 0; waited < 5000; waited += 10) {
    if (GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(10);
  }
  return false;
}
