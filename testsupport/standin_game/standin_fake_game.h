// The stand-in's --fake-game images (see standin_commands.h).
#pragma once

#include <cstdint>

using StandinNote = void (*)(const char* line);

enum class StandinScene : uint8_t { kDialog, kLive, kWeek };

// The scene a word names ("dialog", "live", "week"); false for any other word.
bool StandinSceneNamed(const wchar_t* word, StandinScene* scene);

// Lays out the image and the scene; false when its fixed addresses are taken. What
// the game does in answer to the mod (a press, a choice) is noted as a line.
bool LayOutFakeGame(StandinScene scene, StandinNote note);

// The game's own answer to a key its window procedure receives (the live scene's F1
// and F2 switch between live and buy mode); nothing without a scene that answers.
void AnswerGameKey(uint32_t virtual_key);
// And to a character (a text field with the input takes it).
void AnswerGameChar(uint32_t character);

// The image's base once laid out, else 0 (exported as kStandinGameImageExport).
extern "C" uint32_t KrStandinGameImage();
