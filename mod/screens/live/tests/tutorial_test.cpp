// The tutorial watch natively: the fake address space and guard, the fake speech
// writer, under the sanitizers.
#include "mod/screens/live/tests/tutorial_cases.h"

#include "native/fake_speech_writer.h"

namespace tutorial_cases {

std::vector<std::string> SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }

}  // namespace tutorial_cases
