/*
 * Windows versions of the manual's two platform calls: a file check through GetFileAttributesW and
 * a shell open of the page.
 */
#include <windows.h>

#include <shellapi.h>

#include "mod/screens/manual/manual.h"

// Any attributes at all count, so a directory of that name also passes the check.
bool SystemPageExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Returns ShellExecuteW's result as an integer; the shell reports failure with values of 32 or
// less.
intptr_t SystemOpenPage(const std::wstring& path) {
  return reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}
