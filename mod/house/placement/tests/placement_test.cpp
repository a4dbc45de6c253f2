// Buy-mode placement natively: the fake address space and guard, the fake speech
// writer, under the sanitizers.
#include "mod/house/placement/tests/placement_cases.h"

#include "native/fake_speech_writer.h"

namespace placement_cases {

std::vector<std::string> SentLines() { return FakeSentSpeechLines(); }
void ClearSent() { ClearFakeSpeech(); }

}  // namespace placement_cases
