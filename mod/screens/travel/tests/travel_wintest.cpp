// The travel screens under Wine: real pages below 4 GiB and the real exception
// guard, so a fault inside the lot card's Fill is a real one. The speech client is
// not started: spoken lines wait in its queue.
#include "mod/screens/travel/tests/travel_cases.h"
#include "win/core_over_fake_game.h"

namespace travel_cases {

std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }

namespace {

TEST_F(TravelScreens, ALotNameInTheGamesCodePageComesBackAsUtf8) {
  EXPECT_EQ(LotButtonName(w_.NewLotButton(w_.root(), 2, "Caf\xE9 du Port")), "Caf\xC3\xA9 du Port");
}

}  // namespace

}  // namespace travel_cases
