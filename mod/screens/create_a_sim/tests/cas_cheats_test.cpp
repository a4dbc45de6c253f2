// Create-a-Sim, appearance, cheat console and credits cases natively: the fake
// address space and the fake guard, under the sanitizers.
#include "mod/screens/create_a_sim/tests/cas_cheats_cases.h"
#include "native/fake_code_pages.h"
#include "native/fake_speech_writer.h"

namespace cas_cases {

std::vector<std::string> SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }
void UseJapaneseLeadBytes(bool on) {
  FakeLeadBytes().reset();
  if (!on) return;
  for (int b = 0x81; b <= 0x9F; ++b) FakeLeadBytes().set(b);
  for (int b = 0xE0; b <= 0xFC; ++b) FakeLeadBytes().set(b);
}

}  // namespace cas_cases
