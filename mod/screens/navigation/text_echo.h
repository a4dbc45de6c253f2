// Speaks what happens in a game text field while the user types: the typed
// character, the character Backspace or Delete is about to remove, and what the
// caret lands on after Home, End, Left or Right. The game edits the text; the mod
// only reads the field's bytes and caret.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A caret key waits here for the game to move the caret: it is read on the
// second tick after the key.
struct PendingEcho {
  uint32_t window = 0;  // 0: nothing pending
  bool word_mode = false;
  int32_t ticks = 0;
};
// The one instance (tests read it).
const PendingEcho& PendingTextEcho();
// Forgets the pending caret and a waiting lead byte (tests).
void ResetTextEcho();

// The character filter: speaks a typed character; a lead byte waits for its trail.
void EchoTextEditChar(uint32_t character);
// Backspace on a screen that takes typing: the character before the caret.
void EchoTextEditBackspace();
// True when the key was recognised; the game still gets it either way. Only the
// field the navigator has focused (window) is echoed.
bool EchoTextEditKey(uint32_t virtual_key, bool ctrl, uint32_t window);
// The last step of the tick.
void TextEditEchoTick();

// What the caret is on: "blank" past the end or on a line break, else the
// character, or in word mode the word from the caret on, as UTF-8.
std::string CaretText(uint32_t field, bool word_mode);
// The character at pos in game bytes (one or two bytes), empty outside.
std::string CharAt(std::string_view text, int32_t pos);
// "space" for a blank, else the character as UTF-8.
std::string CharName(std::string_view character);
// The active window when it is a game text field, else 0.
uint32_t ActiveTextEdit();
// Gives the text field the typing unless it already has it.
void GiveTextFieldInput(uint32_t window);
