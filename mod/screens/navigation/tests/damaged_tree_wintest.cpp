// Damaged window trees under Wine: real pages below 4 GiB, the real exception guard,
// and the reads counted through a hook on the mod's guarded copy.
#include "mod/screens/navigation/tests/damaged_tree_cases.h"

#include "win/core_over_fake_game.h"

namespace damaged_tree_cases {

std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }

}  // namespace damaged_tree_cases
