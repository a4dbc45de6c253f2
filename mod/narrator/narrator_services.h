// What the screens, the key dispatcher and the game model ask of the narrator: the
// one header their seam tables include. The tick, the reset, the travel note and the
// two narrator toggles are built (narrator_tick, narrator_output); the rest answer
// their neutral value and do nothing until the balloon wording, the selected Sim's
// events and the game speed watch land.
#pragma once

#include <cstdint>
#include <string>

std::string LastBalloonWords(uint32_t object);
void NarratorTick();
void WatchGameSpeed(uint32_t screen);
void ResetGameSpeedWatch();
void ResetNarrator();
void NoteTravelDestination(const std::string& text);
void NotePieMenuChoice(const std::string& text);
void SpeakSimStatus();
void ToggleNarratorLevel();
void ToggleSocialFilter();
void ToggleHourAnnouncements();
