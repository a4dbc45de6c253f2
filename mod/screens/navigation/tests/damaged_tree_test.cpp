// Damaged window trees natively: the fake address space and guard, under the sanitizers.
#include "mod/screens/navigation/tests/damaged_tree_cases.h"

#include "native/fake_speech_writer.h"

namespace damaged_tree_cases {

std::vector<std::string> SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }

}  // namespace damaged_tree_cases
