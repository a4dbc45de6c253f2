// Activation and item details under Wine: real pages below 4 GiB and the real
// exception guard. The speech client is not started, so spoken lines wait in its queue.
#include <windows.h>

#include "mod/core/speech/speech_client.h"
#include "mod/screens/tests/activation_cases.h"

namespace act_cases {

std::vector<std::string> SpokenTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : WaitingSpeechLines())
    if (line.compare(0, 4, "say ") == 0 && line.size() >= 7) texts.push_back(line.substr(6, line.size() - 7));
  return texts;
}
void ClearSpoken() { ClearSpeechQueue(); }

}  // namespace act_cases
