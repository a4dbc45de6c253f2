// The build cursor and building at it natively: the fake address space and guard,
// under the sanitizers.
#include "mod/house/build_cursor/tests/build_actions_cases.h"
#include "mod/house/build_cursor/tests/build_cursor_cases.h"
#include "native/fake_speech_writer.h"

namespace cursor_cases {

Lines SentLines() { return FakeSentSpeechLines(); }
void ClearSent() { ClearFakeSpeech(); }

}  // namespace cursor_cases
