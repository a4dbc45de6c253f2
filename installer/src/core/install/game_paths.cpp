/*
 * Converts between UTF-8 text and filesystem paths. On Windows it goes through UTF-16 with the
 * utf8_text helpers; elsewhere it takes the bytes unchanged. JoinRelative appends a '/'-separated
 * relative path one component at a time.
 */
#include "installer/src/core/install/game_paths.h"

#include "installer/src/core/install/utf8_text.h"

std::filesystem::path PathFromUtf8(std::string_view text) {
#ifdef _WIN32
  const std::u16string wide = Utf16FromUtf8(text);
  // Each char16_t is widened into a wchar_t, which is 16 bits on Windows.
  return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
#else
  return std::filesystem::path(std::string(text));
#endif
}

std::string PathUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  return Utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
#else
  return path.native();
#endif
}

std::filesystem::path JoinRelative(const std::filesystem::path& folder, std::string_view relative) {
  std::filesystem::path joined = folder;
  while (!relative.empty()) {
    const size_t slash = relative.find('/');
    const std::string_view component = relative.substr(0, slash);
    // Empty components from leading, doubled or trailing slashes are skipped: "a//b/" appends "a",
    // then "b".
    if (!component.empty()) joined /= PathFromUtf8(component);
    if (slash == std::string_view::npos) break;
    relative.remove_prefix(slash + 1);
  }
  return joined;
}
