// Pie menu calls, Sim data and people panels natively: the fake address space and
// guard, the fake speech writer and registry, under the sanitizers.
#include "mod/screens/people/tests/sim_data_cases.h"

#include "native/fake_language_platform.h"
#include "native/fake_speech_writer.h"

namespace sim_cases {

std::vector<std::string> SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }
void SetNeighborhoodNumber(const std::string& number) {
  if (number.empty())
    FakeGameRegistry().erase("SIMS_CURRENT_NEIGHBORHOOD_NUM");
  else
    FakeGameRegistry()["SIMS_CURRENT_NEIGHBORHOOD_NUM"] = number;
}

}  // namespace sim_cases
