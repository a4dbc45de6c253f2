// The travel screens natively: the fake address space and guard, the fake speech
// writer, under the sanitizers.
#include "mod/screens/travel/tests/travel_cases.h"

#include "native/fake_speech_writer.h"

namespace travel_cases {

std::vector<std::string> SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }

}  // namespace travel_cases
