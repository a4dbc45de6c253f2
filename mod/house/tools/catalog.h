// The buy catalogue's products and a few game values the house tools speak about:
// the game's words for a placement error, the floor the view shows. Everything is
// read fresh from the game on each call.
//
// Declared with the services the screens use (house_services.h): IsProductButton,
// ReadProductButton, CatalogCurrentButton, ReadFamilyFunds, IsUnlimitedFunds and
// ObjectSaleValue.
#pragma once

#include <cstdint>
#include <string>

#include "mod/game/catalog_product.h"

// At most this many products are looked through in a catalogue's list.
constexpr uint32_t kMaxCatalogListProducts = 2000;

// False unless the object is a game Product; then out is replaced whole.
bool ReadProduct(uint32_t product, CatalogProduct& out);
// The first cWinCatalog at or below the window, depth first, at most 5 levels down.
uint32_t FindCatalogWindow(uint32_t window, int32_t depth);
// The first Product of the open catalogue's list made from this definition; 0 for none.
uint32_t FindCatalogProduct(uint32_t definition);
// The game's words for a placement or build error code, cleaned for speech; empty
// when the game has none.
std::string ToolErrorText(int32_t code);
// The floor the game's view shows, 1 to 7; 1 when the game does not say.
int32_t CurrentViewLevel();
