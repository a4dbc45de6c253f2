// The navigator under Wine: real pages below 4 GiB and the real exception guard.
// The speech client is not started, so spoken lines wait in its queue.
#include "mod/screens/tests/navigator_cases.h"

#include "mod/core/speech/speech_client.h"

namespace nav_cases {

std::vector<std::string> SpokenTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : WaitingSpeechLines())
    if (line.compare(0, 4, "say ") == 0 && line.size() >= 7) texts.push_back(line.substr(6, line.size() - 7));
  return texts;
}
void ClearSpoken() { ClearSpeechQueue(); }

}  // namespace nav_cases
