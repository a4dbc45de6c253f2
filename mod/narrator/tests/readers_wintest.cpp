// The narrator's readers under Wine: real pages below 4 GiB, the real exception
// guard. The speech client is not started, so spoken lines wait in its queue.
#include "mod/narrator/tests/readers_cases.h"

#include "mod/core/settings.h"
#include "win/core_over_fake_game.h"

namespace sim_scene {

Lines SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }
// No settings path is set: every key reads its default.
void ForgetSettings() { ResetSettingsCache(); }

}  // namespace sim_scene
