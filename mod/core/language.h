// UI language and message lookup.
#pragma once

// Start-up choice: the game's registry setting, else the Windows UI language.
void ChooseLanguage();
// Switches to the UI language of the game's own language number.
void ApplyGameLanguage(int game_number);
// UTF-8 text of a message id in the current language; valid for the whole load.
const char* ModText(int id);
