// Activation and item details natively: the fake address space and guard, the
// fake speech writer, under the sanitizers.
#include "mod/screens/navigation/tests/activation_cases.h"

#include "native/fake_speech_writer.h"

namespace act_cases {

std::vector<std::string> SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }

}  // namespace act_cases
