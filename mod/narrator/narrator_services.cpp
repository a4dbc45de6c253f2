#include "mod/narrator/narrator_services.h"

std::string LastBalloonWords(uint32_t) { return {}; }
void NarratorTick() {}
void WatchGameSpeed(uint32_t) {}
void ResetGameSpeedWatch() {}
void ResetNarrator() {}
void NoteTravelDestination(const std::string&) {}
void NotePieMenuChoice(const std::string&) {}
void SpeakSimStatus() {}
void ToggleNarratorLevel() {}
void ToggleSocialFilter() {}
void ToggleHourAnnouncements() {}
