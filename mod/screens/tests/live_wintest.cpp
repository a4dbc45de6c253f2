// The camera, the lot search and the page turns under Wine: real pages below 4 GiB,
// the real exception guard and the system's code pages. The speech client is not
// started, so spoken lines wait in its queue.
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/screens/tests/live_cases.h"

namespace live_cases {

std::vector<std::string> SpokenTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : WaitingSpeechLines())
    if (line.compare(0, 4, "say ") == 0 && line.size() >= 7) texts.push_back(line.substr(6, line.size() - 7));
  return texts;
}
void ClearSpoken() { ClearSpeechQueue(); }
const char* EAcuteByte() { return "\xE9"; }
std::string TypedEAcute() { return "\xC3\xA9"; }
bool UseDoubleByteCodePage() {
  SetLanguage(11, "test");
  return UiCodePage() == 932;
}
void UseWesternCodePage() { ResetLanguageState(); }
std::string Hiragana() { return "\xE3\x81\x82"; }

}  // namespace live_cases
