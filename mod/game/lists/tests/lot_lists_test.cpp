// The lot's thing lists, browser, captions, menus and walking over the fake game
// kit, natively: the fake address space and the fake guard, under the sanitizers.
#include "mod/game/lists/tests/lot_lists_cases.h"

#include "native/fake_speech_writer.h"

std::vector<std::string> SpokenTexts() { return FakeSpokenTexts(); }
void ForgetSpoken() { ClearFakeSpeech(); }
