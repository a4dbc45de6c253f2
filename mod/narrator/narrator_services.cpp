/*
 * Six of the narrator's services are given empty bodies here, so calling them speaks, watches or
 * toggles nothing.
 */
#include "mod/narrator/narrator_services.h"

std::string LastBalloonWords(uint32_t) { return {}; }
void WatchGameSpeed(uint32_t) {}
void ResetGameSpeedWatch() {}
void NotePieMenuChoice(const std::string&) {}
void SpeakSimStatus() {}
void ToggleHourAnnouncements() {}
