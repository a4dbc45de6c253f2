/*
 * Decides whether two Steam root strings name the same folder and builds the list of roots without
 * repeats. Components splits a path on either slash and notes a leading separator. SameSteamRoot
 * compares those component lists. CollectSteamRoots checks each registry value, then the default
 * root, against the roots kept so far, and keeps the first spelling it sees.
 */
#include "installer/src/core/detect/steam_roots.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDriveComponent(std::string_view component) {
  return component.size() == 2 && component[1] == ':' &&
         ((component[0] >= 'a' && component[0] <= 'z') || (component[0] >= 'A' && component[0] <= 'Z'));
}

// The components of a path, and whether it starts at a separator.
std::vector<std::string_view> Components(std::string_view path, bool* rooted) {
  *rooted = !path.empty() && IsSeparator(path[0]);
  std::vector<std::string_view> components;
  size_t at = 0;
  while (at < path.size()) {
    size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > at) components.push_back(path.substr(at, end - at));
    // Steps past the separator; a run of separators yields empty pieces that are dropped, so
    // "C:\\\\Steam\\" gives {"C:", "Steam"}.
    at = end + 1;
  }
  return components;
}

}  // namespace

bool SameSteamRoot(std::string_view a, std::string_view b) {
  bool a_rooted, b_rooted;
  const std::vector<std::string_view> left = Components(a, &a_rooted);
  const std::vector<std::string_view> right = Components(b, &b_rooted);
  // A rooted "/x" never equals an unrooted "x", and a differing component count ends the
  // comparison before any bytes are compared.
  if (a_rooted != b_rooted || left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i) {
    if (i == 0 && !a_rooted && IsDriveComponent(left[0]) && IsDriveComponent(right[0])) {
      // OR with 0x20 lowers an ASCII capital, and both sides are already known to be letters, so
      // "c:" matches "C:".
      if ((left[0][0] | 0x20) != (right[0][0] | 0x20)) return false;
    } else if (left[i] != right[i]) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> CollectSteamRoots(const std::vector<std::string>& registry_values) {
  std::vector<std::string> roots;
  auto add = [&roots](std::string_view root) {
    if (root.empty()) return;
    for (const std::string& known : roots)
      if (SameSteamRoot(known, root)) return;
    roots.emplace_back(root);
  };
  for (const std::string& value : registry_values) add(value);
  // The default goes last, so a registry value naming the same folder keeps its place and its
  // spelling.
  add(kDefaultSteamRoot);
  return roots;
}
