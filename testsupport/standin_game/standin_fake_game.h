// The stand-in's --fake-game image (see standin_commands.h).
#pragma once

#include <cstdint>

using StandinNote = void (*)(const char* line);

// Lays out the image and the dialog; false when its fixed addresses are taken.
// Each press of a dialog button is noted as "pressed <button>".
bool LayOutFakeGame(StandinNote note);

// The image's base once laid out, else 0 (exported as kStandinGameImageExport).
extern "C" uint32_t KrStandinGameImage();
