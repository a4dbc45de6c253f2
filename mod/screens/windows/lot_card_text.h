// A lot card's text as the game lays it out: a first line, a line break, then a
// description. OS-free and game-free, so the fuzz target takes it alone.
#pragma once

#include <string>

// The first line, or the part of the second line up to the first stop (".", ":",
// carriage return or line feed) when there is one; the whole text without a break.
std::string ShortNameOfCardText(const std::string& text);
