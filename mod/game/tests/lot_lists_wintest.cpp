// The lot's thing lists, browser, captions, menus and walking under Wine: real pages
// below 4 GiB and the real exception guard. No speech writer runs, so spoken lines
// wait in the queue.
#include "mod/game/tests/lot_lists_cases.h"

#include "mod/core/speech/speech_client.h"

std::vector<std::string> SpokenTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : WaitingSpeechLines())
    if (line.compare(0, 4, "say ") == 0 && line.size() >= 7) texts.push_back(line.substr(6, line.size() - 7));
  return texts;
}
void ForgetSpoken() { ClearSpeechQueue(); }
