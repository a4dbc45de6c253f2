// The scenes of the stand-in's fake game image, each laid out once, before the
// game's window exists, on an image whose every checked function has its first
// bytes. They live as long as the program: the mod library reads them until the
// window goes, and reaches their fakes through the image's call directory.
#pragma once

#include "fakegame/fake_game.h"
#include "standin_game/standin_fake_game.h"

// What the scene's game does with a key, and with a character, its window
// procedure receives.
using SceneKeyAnswer = void (*)(uint32_t virtual_key);
struct SceneAnswers {
  SceneKeyAnswer key = nullptr;
  SceneKeyAnswer character = nullptr;
};

// An untitled dialog "Save changes?" with the buttons Yes, No and Cancel.
void LayOutDialogScene(FakeGame& game, StandinNote note);
// The live view of a small lot (standin_live_scene_win.cpp); from the neighbourhood,
// the week's way there: a house chosen, a family made in Create-a-Sim, Done.
SceneAnswers LayOutLiveScene(FakeGame& game, StandinNote note, bool from_neighborhood);
