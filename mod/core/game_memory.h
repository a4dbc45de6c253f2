// Guarded access to the game's memory.
#pragma once

// The game's own language number (0 when the game's root object is unreadable).
int GameLanguageNumber();
