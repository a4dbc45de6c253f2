// Widgets whose meaning comes from their neighbours: a text field's label above it,
// a row of ingredient buttons, the magic book.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

uint32_t FirstTextEditChild(uint32_t window);
std::string TextFieldText(uint32_t window);
// The static text standing flush left directly above the window's text field.
std::string TextFieldLabel(uint32_t window);
// The cTSWinBtn children's texts by left edge (equal edges keep child order),
// empty texts left out.
std::vector<std::string> ButtonRowLabels(uint32_t window);
bool LeftEdgeBefore(uint32_t a, uint32_t b);
bool IsPickSpellItem(uint32_t window);
bool IsMagicBook(uint32_t window);
bool MagicBookShowsRecipes(uint32_t window);
// The window or one of its five nearest ancestors that is the magic book, else 0.
uint32_t EnclosingMagicBook(uint32_t window);
