/*
 * Gives the meaning of dialog widgets from their neighbours in the game's window tree. A text
 * field is the first cTSWinTextEdit2 child, and its label is found by position. A row of buttons
 * is ordered by left edge. The magic book is recognised by class, with a byte of the book saying
 * whether recipes are shown. Every read goes through the game_windows readers, which give neutral
 * values on failure.
 */
#include "mod/screens/windows/dialog_widgets.h"

#include <algorithm>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/windows/game_windows.h"

namespace {

// Byte offset inside the magic book window; MagicBookShowsRecipes treats any nonzero byte there as
// true, and an unreadable byte as 0.
constexpr uint32_t kMagicBookShowsRecipes = 1130;
constexpr int kMagicBookLevels = 6;  // the window and five ancestors

constexpr const char* kTextEditClass = "cTSWinTextEdit2";
constexpr const char* kStaticTextClass = "cTSWinText";
constexpr const char* kButtonClass = "cTSWinBtn";
// The game's own spelling, capital C included (the class test is exact).
constexpr const char* kMagicBookClass = "CWinMagicBook";
constexpr const char* kPickSpellItemClass = "cPickSpellItem";

}  // namespace

uint32_t FirstTextEditChild(uint32_t window) {
  for (uint32_t child : WindowChildren(window))
    if (IsA(child, kTextEditClass)) return child;
  return 0;
}

std::string TextFieldText(uint32_t window) {
  const uint32_t field = FirstTextEditChild(window);
  // No text-edit child gives the empty string without reading any text.
  return field == 0 ? std::string() : CleanSpeechText(TextEditText(field));
}

std::string TextFieldLabel(uint32_t window) {
  const uint32_t field = FirstTextEditChild(window);
  if (field == 0) return {};
  const GameRect at = WindowRect(field);
  for (uint32_t child : WindowChildren(window)) {
    if (!IsA(child, kStaticTextClass)) continue;
    const GameRect label = WindowRect(child);
    // The label must share the field's left edge exactly and end at or above the field's top.
    // Example: a field at left 40, top 100 matches a label at left 40, bottom 96, but not one at
    // left 41. The first match in child order wins.
    if (label.left == at.left && label.bottom <= at.top) return CleanSpeechText(WindowName(child));
  }
  return {};
}

// Reads both rectangles on every call, so a sort that uses it rereads edges per comparison.
bool LeftEdgeBefore(uint32_t a, uint32_t b) { return WindowRect(a).left < WindowRect(b).left; }

std::vector<std::string> ButtonRowLabels(uint32_t window) {
  struct Button {
    int32_t left;
    uint32_t window;
  };
  std::vector<Button> buttons;
  for (uint32_t child : WindowChildren(window))
    if (IsA(child, kButtonClass)) buttons.push_back({WindowRect(child).left, child});
  // Each edge read once; equal edges keep the game's child order.
  std::stable_sort(buttons.begin(), buttons.end(), [](const Button& a, const Button& b) { return a.left < b.left; });
  std::vector<std::string> labels;
  for (const Button& b : buttons) {
    std::string text = CleanSpeechText(WindowText(b.window));
    // Buttons with empty cleaned text are dropped, so the result can be shorter than the button
    // count.
    if (!text.empty()) labels.push_back(std::move(text));
  }
  return labels;
}

bool IsPickSpellItem(uint32_t window) { return IsA(window, kPickSpellItemClass); }

bool IsMagicBook(uint32_t window) { return IsA(window, kMagicBookClass); }

bool MagicBookShowsRecipes(uint32_t window) {
  return IsMagicBook(window) && ReadByteOr(window + kMagicBookShowsRecipes, 0) != 0;
}

uint32_t EnclosingMagicBook(uint32_t window) {
  ParentClimb climb;
  // At most six windows are tested: the start and up to five parents. ClimbToParent returns 0 on a
  // missing or repeated parent, which also ends the loop.
  for (int level = 0; level < kMagicBookLevels && window != 0; ++level) {
    if (IsMagicBook(window)) return window;
    window = ClimbToParent(climb, window);
  }
  return 0;
}
