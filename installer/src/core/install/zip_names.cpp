/*
 * Decides whether a ZIP entry name may become a path below the game folder, and splits it into
 * components. SplitSafeEntryPath cuts the name at each '/' or '\', drops empty parts and any '.'
 * after the first part, and sends every other part to IsPlainName. IsPlainName refuses parts that
 * Windows would strip or read as syntax, device names, and names that carry the installer's own
 * prefix or suffix. Upper and Lower make these checks blind to letter case, as Windows compares
 * names.
 */
#include "installer/src/core/install/zip_names.h"

#include <cctype>

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps bytes above 0x7F from reaching toupper as negative values,
  // which it does not accept.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// CON, NUL.txt, com1.tar.gz, "LPT¹": Windows opens the device whatever follows
// the first dot, and blanks before it are dropped.
bool IsDeviceName(std::string_view component) {
  // With no dot, find gives npos and the whole component is the stem, so "CON" and "con.txt" are
  // both checked as "CON".
  std::string_view stem = component.substr(0, component.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  const std::string upper = Upper(stem);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
      upper == "CONOUT$")
    return true;
  // The size of at least 4 requires something after "COM" or "LPT", so a bare "COM" is not a
  // device name here.
  if (upper.size() >= 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0)) {
    const std::string_view rest = std::string_view(upper).substr(3);
    if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') return true;
    if (rest == "\xC2\xB9" || rest == "\xC2\xB2" || rest == "\xC2\xB3") return true;
  }
  return false;
}

bool IsInstallersOwnName(std::string_view component) {
  const std::string lower = Lower(component);
  // The prefix and suffix are written in lower case, so comparing them against the lowered name
  // matches any letter case.
  if (lower.compare(0, kStagePrefix.size(), kStagePrefix) == 0) return true;
  return lower.size() >= kKeptSuffix.size() &&
         lower.compare(lower.size() - kKeptSuffix.size(), kKeptSuffix.size(), kKeptSuffix) == 0;
}

bool IsPlainName(std::string_view component) {
  if (component.empty() || component.size() > kMaxNameComponent) return false;
  // "..", "a." and "a " all end in something Windows strips.
  if (component.back() == '.' || component.back() == ' ') return false;
  for (char c : component) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes and DEL are refused, so no component carries a byte Windows forbids in file
    // names.
    if (byte < 0x20 || byte == 0x7F) return false;
    switch (c) {
      case ':': case '<': case '>': case '"': case '|': case '?': case '*':
        return false;
      default:
        break;
    }
  }
  return !IsDeviceName(component) && !IsInstallersOwnName(component);
}

}  // namespace

bool SplitSafeEntryPath(std::string_view relative, bool name_valid, std::vector<std::string>* components) {
  components->clear();
  if (!name_valid || relative.empty()) return false;
  // A leading separator (also \\server and //server) is a rooted path.
  if (relative[0] == '/' || relative[0] == '\\') return false;
  size_t start = 0;
  bool first = true;
  // The test uses <= so that the part after the last separator is still read; a trailing separator
  // yields an empty part, which is skipped.
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    // A leading '.' is not skipped: it reaches IsPlainName and fails there, so "./a" is refused.
    // Example: "mods\x/./y.dll" gives "mods", "x" and "y.dll", with the inner "." dropped.
    if (part == "." && !first) continue;
    first = false;
    if (!IsPlainName(part)) return false;
    components->emplace_back(part);
  }
  // A name made only of separators after its first byte, such as "a" followed by nothing, still
  // yields one part; false here only when every part was skipped.
  return !components->empty();
}
