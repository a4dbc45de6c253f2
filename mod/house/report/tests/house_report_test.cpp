// The house plan and the house report natively: the fake address space and the
// fake guard, under the sanitizers.
#include "mod/house/report/tests/house_plan_cases.h"
#include "mod/house/report/tests/house_report_cases.h"

#include "native/fake_speech_writer.h"

std::vector<std::string> SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }
