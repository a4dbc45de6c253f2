// The selected Sim's actions, the household's needs, money, rooms and relationships,
// polled once per tick on a lot. Until those pollers land these do nothing.
#pragma once

void NarratorEventsTick();
// Forgets everything the pollers took stock of (every reset of the narrator).
void ResetSimEvents();
