// Catalogue products in words: the spoken line of a product button and its
// details list, with the price, what the family cannot afford, the motive
// ratings, the skills and the rooms a product is meant for.
//
// ProductButtonLine and ProductDetails are declared with the services the screens
// reach (house_services.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/catalog_product.h"

// The family's funds as read: unknown without a family (unlimited funds) or when
// they cannot be read.
struct FundsFact {
  bool known = false;
  int32_t funds = 0;
};
FundsFact ReadFunds();

// The name, ", " and ProductPriceText.
std::string ProductLine(const CatalogProduct& product, const std::string& price_text);
// The price text, "can't afford" when the funds are known and short, and the
// first two motive ratings.
std::string ProductPriceText(const CatalogProduct& product, const std::string& price_text);
// The same over funds already read.
std::string ProductLine(const CatalogProduct& product, const std::string& price_text, const FundsFact& funds);
std::string ProductPriceText(const CatalogProduct& product, const std::string& price_text, const FundsFact& funds);
// The motive ratings that are not 0 ("hunger 3"; without all only the first two
// of them), then the skills.
std::string ProductRatingsText(const CatalogProduct& product, bool all);
// "meant for: kitchen, study"; empty without a room flag.
std::string MeantForText(int32_t room_flags);

// A product button's words from what was read of it: its product, whether it is
// selected and its price text (the button's own text, else the price).
std::string ProductButtonLineOf(const CatalogProduct& product, bool selected, const std::string& price_text,
                                const FundsFact& funds);
std::vector<std::string> ProductDetailsOf(const CatalogProduct& product, const std::string& price_text,
                                          const FundsFact& funds);
