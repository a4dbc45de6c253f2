// What the screens, the key dispatcher and the game model ask of the narrator.
// Until the narrator lands these answer their neutral value and do nothing.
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
