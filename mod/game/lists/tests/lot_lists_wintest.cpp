// The lot's thing lists, browser, captions, menus and walking under Wine: real pages
// below 4 GiB and the real exception guard. No speech writer runs, so spoken lines
// wait in the queue.
#include "mod/game/lists/tests/lot_lists_cases.h"

#include "win/core_over_fake_game.h"

std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ForgetSpoken() { ClearSpeechQueue(); }
