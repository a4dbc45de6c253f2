// The stand-in's --fake-game images (see standin_commands.h).
#pragma once

#include <cstdint>

using StandinNote = void (*)(const char* line);

enum class StandinScene : uint8_t { kDialog, kLive };

// The scene a word names ("dialog", "live"); false for any other word.
bool StandinSceneNamed(const wchar_t* word, StandinScene* scene);

// Lays out the image and the scene; false when its fixed addresses are taken. What
// the game does in answer to the mod (a press, a choice) is noted as a line.
bool LayOutFakeGame(StandinScene scene, StandinNote note);

// The image's base once laid out, else 0 (exported as kStandinGameImageExport).
extern "C" uint32_t KrStandinGameImage();
