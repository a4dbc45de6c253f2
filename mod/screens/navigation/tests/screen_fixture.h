// What the screens' test fixtures do alike over the fake window tree: windows placed
// with their words, and the focus put on a window's item as the walk placed it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fakegame/fake_windows.h"
#include "mod/screens/navigation/navigator.h"

// A window of the class under the parent, with its text (none when empty) and place.
inline uint32_t PlacedWindow(FakeWindows& w, const char* cls, uint32_t parent, const char* text, FakeRect rect) {
  const uint32_t window = w.NewWindow(cls, parent);
  if (*text != 0) w.SetText(window, text);
  w.SetRect(window, rect);
  return window;
}

// A static text: the game keeps its words in the name field.
inline uint32_t TextLabel(FakeWindows& w, uint32_t parent, const char* words, FakeRect rect) {
  const uint32_t window = PlacedWindow(w, "cTSWinText", parent, "", rect);
  w.SetName(window, words);
  return window;
}

// Puts the focus on the navigator's item of the window, then calls then (the
// fixture's forgetting of what was spoken); false when the model has no such item.
inline bool FocusWindowItem(uint32_t window, void (*then)() = nullptr) {
  const ScreenModel& m = Navigator();
  for (size_t g = 0; g < m.groups.size(); ++g) {
    for (size_t i = 0; i < m.groups[g].items.size(); ++i) {
      if (m.groups[g].items[i].window != window) continue;
      FocusItem(static_cast<int32_t>(g), static_cast<int32_t>(i));
      if (then != nullptr) then();
      return true;
    }
  }
  return false;
}
