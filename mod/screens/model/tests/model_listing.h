// The navigation model as text lines, so a whole screen is compared in one
// assertion: windows by the test's names, group numbers as "#n".
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "mod/screens/model/groups.h"
#include "mod/screens/screen_model.h"

namespace screens_cases {

using WindowNames = std::map<uint32_t, std::string>;

// Zero prints as "-". A key that IsGroupNumber accepts prints as "#n" without consulting the
// names. A window the test named prints as that name. Any other window prints as "?" with eight
// hex digits, so an unnamed window still shows up in a failing diff instead of vanishing.
inline std::string KeyText(uint32_t key, const WindowNames& names) {
  if (key == 0) return "-";
  if (IsGroupNumber(key)) return "#" + std::to_string(key);
  const auto found = names.find(key);
  if (found != names.end()) return found->second;
  char text[16];
  // "?" plus eight hex digits plus the terminator needs 10 bytes, which fits in the 16-byte
  // buffer.
  std::snprintf(text, sizeof text, "?%08x", key);
  return text;
}

// Each item becomes one indented line: window, numeric kind, quoted label, index and group key.
// The aux pair is appended only when either value is nonzero, as in a stepper's " aux minus,plus".
inline std::string ItemLine(const ScreenItem& i, const WindowNames& names) {
  std::string line = "  " + KeyText(i.window, names) + " kind " + std::to_string(i.kind) + " \"" + i.label +
                     "\" index " + std::to_string(i.index) + " group " + KeyText(i.group, names);
  if (i.aux1 != 0 || i.aux2 != 0) line += " aux " + KeyText(i.aux1, names) + "," + KeyText(i.aux2, names);
  return line + "\n";
}

// A "takes typing" line comes first when the model accepts text. After it come, in stored order,
// each group's header (key, GroupName and its left,top,right,bottom box) and that group's item
// lines. A difference in group order therefore shows up as a changed listing.
inline std::string ModelListing(const ScreenModel& model, const WindowNames& names) {
  std::string text = model.takes_typing ? "takes typing\n" : "";
  for (const ScreenGroup& g : model.groups) {
    text += "group " + KeyText(g.key, names) + " \"" + GroupName(g) + "\" box " + std::to_string(g.left) + "," +
            std::to_string(g.top) + "," + std::to_string(g.right) + "," + std::to_string(g.bottom) + "\n";
    for (const ScreenItem& i : g.items) text += ItemLine(i, names);
  }
  return text;
}

}  // namespace screens_cases
