/*
 * Speaks typing feedback for the game's text-edit window while it is the active window, reading
 * only the field's raw bytes and caret. Typed bytes go through EchoTextEditChar, which holds a
 * double-byte lead byte in g_lead_byte until its trail byte comes. Backspace and Delete speak at
 * once from the current text. Home, End, Left and Right only store a PendingEcho, which
 * TextEditEchoTick speaks on the second tick after, once the game has moved the caret.
 */
#include "mod/screens/navigation/text_echo.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/windows/game_windows.h"

namespace {

constexpr const char* kTextEditClass = "cTSWinTextEdit2";
constexpr uint32_t kFirstPrintable = 32;
constexpr uint32_t kLastByte = 255;
// Windows virtual-key codes for End, Home, Left, Right and Delete; Up and Down are not among them,
// so EchoTextEditKey ignores them.
constexpr uint32_t kEnd = 0x23;
constexpr uint32_t kHome = 0x24;
constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kRight = 0x27;
constexpr uint32_t kDelete = 0x2E;

PendingEcho g_pending;
// The echo's own: a lead byte typed into the lot search is not this one.
uint8_t g_lead_byte = 0;

void Say(const std::string& text) {
  if (!text.empty()) Speak(text, false);
}

bool IsLineBreak(std::string_view ch) { return ch == "\r" || ch == "\n"; }

// A line break would reach speech as nothing at all: it is "blank" like the end.
std::string SpokenCharacter(std::string_view ch) {
  return ch.empty() || IsLineBreak(ch) ? std::string(ModText(kMsgBlank)) : CharName(ch);
}

}  // namespace

const PendingEcho& PendingTextEcho() { return g_pending; }

void ResetTextEcho() {
  g_pending = PendingEcho{};
  g_lead_byte = 0;
}

uint32_t ActiveTextEdit() {
  const uint32_t active = ActiveWindow();
  return active != 0 && IsA(active, kTextEditClass) ? active : 0;
}

std::string CharAt(std::string_view text, int32_t pos) {
  if (pos < 0 || static_cast<size_t>(pos) >= text.size()) return {};
  const auto at = static_cast<size_t>(pos);
  // NextCharacter gives where the character starting at pos ends, so with a double-byte page a
  // lead byte at pos 3 yields bytes 3 and 4.
  return std::string(text.substr(at, NextCharacter(text, at) - at));
}

std::string CharName(std::string_view character) {
  if (character == " ") return ModText(kMsgSpace);
  return GameTextToUtf8(character);
}

std::string CaretText(uint32_t field, bool word_mode) {
  const std::string text = TextEditRawText(field);
  const int32_t caret = TextEditCaret(field);
  const std::string ch = CharAt(text, caret);
  // Example: text "ab cd" with the caret at 3 in word mode reads "cd", stopping at the text's end;
  // at 2 the caret is on the space, spoken as "space" even in word mode.
  if (ch.empty() || IsLineBreak(ch)) return ModText(kMsgBlank);
  if (!word_mode || ch == " ") return CharName(ch);
  // Character by character, so a trail byte is never taken for a word's end.
  const auto start = static_cast<size_t>(caret);
  size_t end = start;
  while (end < text.size()) {
    const size_t next = NextCharacter(text, end);
    const std::string_view piece = std::string_view(text).substr(end, next - end);
    if (piece == " " || IsLineBreak(piece)) break;
    end = next;
  }
  return GameTextToUtf8(std::string_view(text).substr(start, end - start));
}

void EchoTextEditChar(uint32_t character) {
  // A non-printable code, or typing with no text field active, also drops a waiting lead byte so
  // it cannot pair with a later unrelated byte.
  if (ActiveTextEdit() == 0 || character < kFirstPrintable || character > kLastByte) {
    g_lead_byte = 0;
    return;
  }
  const char byte = static_cast<char>(character);
  // The byte after a lead byte is taken as its trail whatever its value: 0x82 then 0xA0 is
  // converted and spoken as one character.
  if (g_lead_byte != 0) {
    const std::string pair = {static_cast<char>(g_lead_byte), byte};
    g_lead_byte = 0;
    Say(CharName(pair));
    return;
  }
  if (IsLeadByte(static_cast<uint8_t>(character))) {
    g_lead_byte = static_cast<uint8_t>(character);  // nothing to say until the trail byte
    return;
  }
  Say(CharName(std::string(1, byte)));
}

void EchoTextEditBackspace() {
  const uint32_t field = ActiveTextEdit();
  if (field == 0) return;
  const std::string text = TextEditRawText(field);
  const int32_t caret = TextEditCaret(field);
  // LastCharacter of the text up to the caret gives the whole character ending there, so a
  // two-byte character is spoken once.
  if (caret <= 0 || static_cast<size_t>(caret) > text.size()) return;
  Say(SpokenCharacter(LastCharacter(std::string_view(text).substr(0, static_cast<size_t>(caret)))));
}

bool EchoTextEditKey(uint32_t virtual_key, bool ctrl, uint32_t window) {
  const uint32_t field = ActiveTextEdit();
  if (field == 0 || field != window) return false;
  switch (virtual_key) {
    case kEnd:
    case kHome:
    case kLeft:
    case kRight:
      // Word mode applies to Ctrl+Left and Ctrl+Right alone. A new caret key replaces any pending
      // one and restarts its tick count at 0.
      g_pending = PendingEcho{field, ctrl && (virtual_key == kLeft || virtual_key == kRight), 0};
      return true;
    case kDelete: {
      if (ctrl) return false;
      Say(SpokenCharacter(CharAt(TextEditRawText(field), TextEditCaret(field))));
      return true;
    }
    default:
      return false;
  }
}

void TextEditEchoTick() {
  if (g_pending.window == 0) return;
  // The game moves the caret between the key and the next tick: read it one later.
  if (++g_pending.ticks <= 1) return;
  // Cleared before speaking; if focus moved to another field during the wait, the echo is dropped
  // silently.
  const PendingEcho taken = g_pending;
  g_pending = PendingEcho{};
  if (ActiveTextEdit() == taken.window) Say(CaretText(taken.window, taken.word_mode));
}

void GiveTextFieldInput(uint32_t window) {
  if (!IsA(window, kTextEditClass) || ActiveWindow() == window) return;
  TypeIntoTextField(window);
}
