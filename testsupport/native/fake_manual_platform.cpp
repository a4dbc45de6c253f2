// Natively no page opens: the file test looks at the real folder, the shell fails.
#include <filesystem>
#include <string>

#include "mod/screens/manual/manual.h"

bool SystemPageExists(const std::wstring& path) {
  std::string narrow;
  for (const wchar_t c : path) narrow += c == L'\\' ? '/' : static_cast<char>(c);
  std::error_code error;
  return std::filesystem::is_regular_file(narrow, error);
}

intptr_t SystemOpenPage(const std::wstring&) { return 0; }
