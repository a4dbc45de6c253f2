// The camera, the lot search and the page turns natively: the fake address space
// and guard, the fake speech writer and code pages, under the sanitizers.
#include "mod/screens/live/tests/live_cases.h"

#include "mod/core/text/language.h"
#include "native/fake_code_pages.h"
#include "native/fake_speech_writer.h"

namespace live_cases {

std::vector<std::string> SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }
// The fake conversion passes bytes through: the UTF-8 bytes are typed one by one.
const char* EAcuteByte() { return "\xC3\xA9"; }
std::string TypedEAcute() { return "\xC3\xA9"; }
bool UseDoubleByteCodePage() {
  FakeLeadBytes().reset();
  for (int b = 0x81; b <= 0x9F; ++b) FakeLeadBytes().set(static_cast<size_t>(b));
  return true;
}
void UseWesternCodePage() { FakeLeadBytes().reset(); }
std::string Hiragana() { return "\x82\xA0"; }

}  // namespace live_cases
