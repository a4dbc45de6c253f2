// Create-a-Sim, appearance, cheat console and credits cases under Wine: real pages
// below 4 GiB, the real exception guard and the system's code pages.
#include "mod/core/speech/speech_client.h"
#include "mod/screens/tests/cas_cheats_cases.h"

namespace cas_cases {

std::vector<std::string> SpokenTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : WaitingSpeechLines())
    if (line.compare(0, 4, "say ") == 0 && line.size() >= 7) texts.push_back(line.substr(6, line.size() - 7));
  return texts;
}
void ClearSpoken() { ClearSpeechQueue(); }
void UseJapaneseLeadBytes(bool) {}  // the system knows code page 932

}  // namespace cas_cases
