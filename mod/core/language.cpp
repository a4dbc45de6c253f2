/*
 * The language choice functions do nothing; ModText gives fixed text for three ids and an empty
 * string for any other.
 */
#include "mod/core/language.h"

void ChooseLanguage() {}
void ApplyGameLanguage(int) {}

const char* ModText(int id) {
  switch (id) {
    case 0: return "Kestrune loaded";
    case 6: return "Kestrune: unsupported game version, mod disabled";
    case 790: return "Control+Shift+F1 opens the manual; Control+F1 says the keys of each screen.";
    default: return "";
  }
}
