// The game's text fields (cTSWinTextEdit2) and what the game itself does with a
// key or a character the mod leaves to it: it edits the text or moves the caret
// before the next tick. The caret (+296, a byte position) and the text (+312, a
// game string) are written where the game keeps them, after every edit.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "fakegame/fake_windows.h"

class FakeTextFields {
 public:
  explicit FakeTextFields(FakeWindows& windows) : w_(windows) {}

  uint32_t NewField(uint32_t parent, const std::string& bytes, int32_t caret = 0);
  // Rewrites a field's text and caret as the game would after its own edit.
  void Set(uint32_t field, const std::string& bytes, int32_t caret);
  // The game's code page has double-byte characters (932): the caret steps over
  // both bytes and a typed lead byte waits for its trail.
  void SetDoubleByte(bool on) { double_byte_ = on; }

  // The game's reaction to a key down on the active window, when that is one of
  // these fields: Home, End, Left, Right (with Control: by word), Delete, Backspace.
  void GameKey(uint32_t virtual_key, bool ctrl);
  // The game's reaction to a character message: inserted at the caret.
  void GameChar(uint8_t byte);

  std::string Text(uint32_t field) const;
  int32_t Caret(uint32_t field) const;
  uint32_t Active() const;

 private:
  struct Field {
    std::string text;
    int32_t caret = 0;
  };
  bool IsLead(uint8_t byte) const;
  size_t Next(const std::string& text, size_t at) const;
  size_t Previous(const std::string& text, size_t at) const;
  void Write(uint32_t field);

  FakeWindows& w_;
  std::map<uint32_t, Field> fields_;
  bool double_byte_ = false;
  uint8_t lead_ = 0;
};
