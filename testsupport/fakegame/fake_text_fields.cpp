/*
 * Plays the game's own editing of its text fields. Each field's text and caret live in a map keyed
 * by window. GameKey and GameChar edit the entry of whichever field the window manager marks
 * active, and Write then copies caret and text into that window's memory, where the mod reads
 * them. Next and Previous step one character at a time, which in double-byte mode means a lead
 * byte and its trail together.
 */
#include "fakegame/fake_text_fields.h"

#include <algorithm>

namespace {

constexpr uint32_t kCaret = 296;
constexpr uint32_t kTextString = 312;
constexpr uint32_t kManagerActive = 36;

constexpr uint32_t kBackspaceKey = 0x08;
constexpr uint32_t kEndKey = 0x23;
constexpr uint32_t kHomeKey = 0x24;
constexpr uint32_t kLeftKey = 0x25;
constexpr uint32_t kRightKey = 0x27;
constexpr uint32_t kDeleteKey = 0x2E;

// Only space, CR and LF separate words for Control+Left and Control+Right; tabs and every other
// byte count as part of a word.
bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

uint32_t FakeTextFields::NewField(uint32_t parent, const std::string& bytes, int32_t caret) {
  const uint32_t field = w_.NewWindow("cTSWinTextEdit2", parent);
  Set(field, bytes, caret);
  return field;
}

void FakeTextFields::Set(uint32_t field, const std::string& bytes, int32_t caret) {
  fields_[field] = Field{bytes, caret};
  Write(field);
}

void FakeTextFields::Write(uint32_t field) {
  const Field& f = fields_.at(field);
  w_.SetU32(field, kCaret, static_cast<uint32_t>(f.caret));
  w_.SetString(field, kTextString, f.text);
}

uint32_t FakeTextFields::Active() const { return w_.U32(w_.manager(), kManagerActive); }

std::string FakeTextFields::Text(uint32_t field) const { return fields_.at(field).text; }
int32_t FakeTextFields::Caret(uint32_t field) const { return fields_.at(field).caret; }

// Lead bytes exist only in double-byte mode; otherwise every byte is a character of its own.
bool FakeTextFields::IsLead(uint8_t byte) const {
  return double_byte_ && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

// A lead byte in the last position has no trail, so it steps by one and the result never passes
// the end of the text.
size_t FakeTextFields::Next(const std::string& text, size_t at) const {
  if (at >= text.size()) return text.size();
  return at + (IsLead(static_cast<uint8_t>(text[at])) && at + 1 < text.size() ? 2 : 1);
}

// Walks forward from 0 because a trail byte may look like a lead byte. For "aLT" with lead L at 1,
// Next goes 0, 1, 3, so Previous(3) returns 1, not 2; Previous(0) returns 0.
size_t FakeTextFields::Previous(const std::string& text, size_t at) const {
  size_t start = 0;
  for (size_t p = 0; p < at; p = Next(text, p)) start = p;
  return start;
}

void FakeTextFields::GameKey(uint32_t virtual_key, bool ctrl) {
  const auto found = fields_.find(Active());
  if (found == fields_.end()) return;
  Field& f = found->second;
  const std::string& t = f.text;
  // The stored caret is clamped into [0, size] before use, so a caret that Set placed out of range
  // acts as the nearer end.
  size_t at = static_cast<size_t>(std::clamp<int32_t>(f.caret, 0, static_cast<int32_t>(t.size())));
  switch (virtual_key) {
    case kHomeKey: at = 0; break;
    case kEndKey: at = t.size(); break;
    case kLeftKey:
      // Steps back one character first, so t[at] below is never read at size. For "ab cd" with
      // caret 5 and Control, it goes to 4, then to 3 because 'c' is not blank, and stops because
      // t[2] is a space: the start of "cd".
      if (at > 0) at = Previous(t, at);
      // by word: back over blanks, then to the start of the word
      while (ctrl && at > 0 && IsBlank(t[at])) at = Previous(t, at);
      while (ctrl && at > 0 && !IsBlank(t[Previous(t, at)])) at = Previous(t, at);
      break;
    case kRightKey:
      // With Control, the caret skips the rest of the current word and then the blanks, landing on
      // the next word's start; "ab cd" from 0 ends at 3.
      if (!ctrl) {
        at = Next(t, at);
        break;
      }
      while (at < t.size() && !IsBlank(t[at])) at = Next(t, at);
      while (at < t.size() && IsBlank(t[at])) at = Next(t, at);
      break;
    case kDeleteKey:
      // Removes the whole character at the caret, both bytes of a double-byte one, and leaves the
      // caret where it was.
      if (at < t.size()) f.text.erase(at, Next(t, at) - at);
      break;
    case kBackspaceKey:
      if (at > 0) {
        const size_t start = Previous(t, at);
        f.text.erase(start, at - start);
        at = start;
      }
      break;
    default:
      return;
  }
  // Reached only for the keys handled above; any other key returned earlier without writing.
  f.caret = static_cast<int32_t>(at);
  Write(found->first);
}

void FakeTextFields::GameChar(uint8_t byte) {
  const auto found = fields_.find(Active());
  // Ignored when no field is active, and for bytes below 32.
  if (found == fields_.end() || byte < 32) return;
  Field& f = found->second;
  std::string piece(1, static_cast<char>(byte));
  // A pending lead byte joins this byte in one two-byte piece. A lead byte with nothing pending is
  // held in lead_, and nothing is written until its trail arrives.
  if (lead_ != 0) {
    piece.insert(piece.begin(), static_cast<char>(lead_));
    lead_ = 0;
  } else if (IsLead(byte)) {
    lead_ = byte;
    return;
  }
  const size_t at = static_cast<size_t>(std::clamp<int32_t>(f.caret, 0, static_cast<int32_t>(f.text.size())));
  f.text.insert(at, piece);
  f.caret = static_cast<int32_t>(at + piece.size());
  Write(found->first);
}
