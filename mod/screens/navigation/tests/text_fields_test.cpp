// Text fields and the magic book natively: the fake address space and guard, the
// fake speech writer and code pages, under the sanitizers.
#include "mod/screens/navigation/tests/text_fields_cases.h"

#include "native/fake_code_pages.h"
#include "native/fake_speech_writer.h"

namespace field_cases {

Lines SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }
bool UseDoubleByteCodePage() {
  FakeLeadBytes().reset();
  for (int b = 0x81; b <= 0x9F; ++b) FakeLeadBytes().set(static_cast<size_t>(b));
  for (int b = 0xE0; b <= 0xFC; ++b) FakeLeadBytes().set(static_cast<size_t>(b));
  return true;
}
void UseWesternCodePage() { FakeLeadBytes().reset(); }
// The fake conversion passes the game's bytes through.
std::string HiraganaA() { return "\x82\xA0"; }
std::string HiraganaI() { return "\x82\xA2"; }

}  // namespace field_cases
