// Catalogue products in words: the spoken line of a product button and its
// details list, with the price, what the family cannot afford, the motive
// ratings, the skills and the rooms a product is meant for.
//
// ProductButtonLine and ProductDetails are declared with the services the screens
// reach (house_services.h).
#pragma once

#include <string>

#include "mod/house/catalog_product.h"

// The name, ", " and ProductPriceText.
std::string ProductLine(const CatalogProduct& product, const std::string& price_text);
// The price text, "can't afford" when the funds are known and short, and the
// first two motive ratings.
std::string ProductPriceText(const CatalogProduct& product, const std::string& price_text);
// The motive ratings that are not 0 ("hunger 3"; without all only the first two
// of them), then the skills.
std::string ProductRatingsText(const CatalogProduct& product, bool all);
// "meant for: kitchen, study"; empty without a room flag.
std::string MeantForText(int32_t room_flags);
