// The game's build tools as the mod drives them, and what the game reports back
// about a build.
#pragma once

#include <cstdint>

// Called by the build-error detour with the game's two arguments, before the game
// shows the error: code 26 carries the cost of the last build in value, any other
// code above 0 is a build error.
void RecordBuildError(int32_t code, int32_t value);
