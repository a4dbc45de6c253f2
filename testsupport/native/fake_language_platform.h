// Stand-ins for the game's registry values and the Windows UI language in native tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Value name -> the string the game's key would hold. Cleared by the test.
std::map<std::string, std::string>& FakeGameRegistry();
// The user's Windows UI language id (English, United States, unless a test sets it).
uint16_t& FakeUserUiLanguage();
