// What the game model asks of the narration. Not built yet: no balloon words are
// remembered.
#pragma once

#include <cstdint>
#include <string>

std::string LastBalloonWords(uint32_t object);
