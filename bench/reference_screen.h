// The benchmarks' reference screen: the live view with its view control, a camera
// control panel and ten panels of sixteen windows (190 windows in all), texts of 10
// to 40 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "fakegame/fake_windows.h"

namespace {

constexpr int kReferenceScreenWindows = 190;

std::string ReferenceText(int n) {
  std::string text = "Item " + std::to_string(n) + " ";
  while (text.size() < static_cast<size_t>(10 + (n * 7) % 31)) text += "abcdefgh"[n % 8];
  return text;
}

uint32_t ReferenceScreen(FakeWindows& w) {
  const uint32_t screen = w.NewWindow("cDDDSimsView", w.root());
  FakeWindows::ViewControl v = w.NewViewControl(screen, "Monday 8:00 AM, day 3");
  for (uint32_t b : v.modes) w.SetText(b, "Live mode");
  w.SetText(v.status, "Status");
  w.SetText(v.pause, "Pause");
  const uint32_t camera = w.NewControlPanel(screen, "cWinCamPanel");
  for (int i = 0; i < 6; ++i) w.SetText(w.NewWindow("cTSWinBtn", camera), ReferenceText(i));
  const char* classes[] = {"cTSWinBtn", "cTSWinText", "cTSWinCheck", "cTSWin", "cWinTextWrap", "cTSWinBtn"};
  for (int panel = 0; panel < 10; ++panel) {
    const uint32_t parent = w.NewWindow("cTSWin", screen);
    for (int i = 0; i < 16; ++i) {
      const uint32_t child = w.NewWindow(classes[(panel + i) % 6], parent);
      w.SetRect(child, {i % 4 * 60, panel * 100 + i / 4 * 20, i % 4 * 60 + 50, panel * 100 + i / 4 * 20 + 16});
      w.SetText(child, ReferenceText(panel * 16 + i));
      w.SetName(child, ReferenceText(panel * 16 + i + 3));
    }
  }
  return screen;
}

}  // namespace
