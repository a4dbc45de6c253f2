// What the screens, the key dispatcher and the game model ask of the narrator: the
// one header their seam tables include. Each is defined in the module that owns it
// (narrator_tick, narrator_output, balloons, sim_events, game_speed).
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
