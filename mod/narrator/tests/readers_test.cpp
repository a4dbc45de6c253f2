// The narrator's readers natively: the fake address space and guard, the fake speech
// writer, under the sanitizers.
#include "mod/narrator/tests/readers_cases.h"

#include "native/fake_speech_writer.h"

namespace sim_scene {

Lines SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }

}  // namespace sim_scene
