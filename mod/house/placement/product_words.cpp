/*
 * Builds the words for catalogue products from a CatalogProduct and, optionally, the family's
 * funds. The ...Of functions take everything already read; ProductButtonLine and ProductDetails
 * read the button, its selection, its price label and the funds, then call them. ProductLine and
 * ProductPriceText also have overloads that read the funds themselves. Ratings, skills and room
 * kinds each come from a fixed table of message ids walked in order, so the words come out in the
 * order of those tables.
 */
#include "mod/house/placement/product_words.h"

#include <vector>

#include "mod/core/speech/review_lists.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_rooms.h"
#include "mod/house/house_services.h"
#include "mod/screens/windows/game_windows.h"

namespace {

// Indexed the same way as product.motive_ratings; the array size ties the two together.
constexpr MessageId kMotiveWords[kCatalogMotiveRatings] = {kMsgHunger, kMsgComfort, kMsgHygiene, kMsgBladder,
                                                           kMsgEnergy, kMsgFun,     kMsgRoom2};
// Bit n of product.skills selects entry n; bits past the table's end are never read.
constexpr MessageId kSkillWords[] = {kMsgCooking,    kMsgMechanical, kMsgLogic, kMsgBody,
                                     kMsgCreativity, kMsgCharisma,   kMsgStudy2};
// Walked in this order by MeantForText, so the kinds are said in this order.
constexpr MessageId kRoomKinds[] = {kMsgKitchen, kMsgBedroom,    kMsgBathroom, kMsgLivingRoom,
                                    kMsgOutside, kMsgDiningRoom, kMsgStudy};
// How many non-zero motive ratings the short form keeps.
constexpr int kShortRatings = 2;

void Join(std::string& text, const std::string& piece) {
  if (piece.empty()) return;
  if (!text.empty()) text += ", ";
  text += piece;
}

std::vector<std::string> RatingPieces(const CatalogProduct& product) {
  std::vector<std::string> pieces;
  // Zero ratings are skipped, so "the first two" means the first two non-zero ones in table order.
  for (int i = 0; i < kCatalogMotiveRatings; ++i)
    if (product.motive_ratings[i] != 0) pieces.push_back(FormatString("%s %d", ModText(kMotiveWords[i]), product.motive_ratings[i]));
  return pieces;
}

std::vector<std::string> SkillPieces(const CatalogProduct& product) {
  std::vector<std::string> pieces;
  // The bit count comes from the table size, so only as many skill bits as there are words are
  // tested.
  for (int bit = 0; bit < static_cast<int>(sizeof kSkillWords / sizeof kSkillWords[0]); ++bit)
    if ((product.skills >> bit) & 1) pieces.push_back(ModText(kSkillWords[bit]));
  return pieces;
}

// Funds that are unknown never count as short, so there is no "can't afford" without a family.
bool CannotAfford(const CatalogProduct& product, const FundsFact& funds) {
  return funds.known && funds.funds < product.price;
}

// The button's own text when it has one (the game's price label), else the price.
std::string PriceTextOf(uint32_t window, const CatalogProduct& product) {
  // An empty window text falls back to the formatted price.
  const std::string text = WindowText(window);
  return text.empty() ? MoneyText(product.price) : text;
}

}  // namespace

FundsFact ReadFunds() {
  FundsFact fact;
  int32_t funds = 0;
  // Funds stay unknown when the read fails, and every caller then skips the affordability words.
  if (ReadFamilyFunds(funds)) {
    fact.known = true;
    fact.funds = funds;
  }
  return fact;
}

std::string ProductRatingsText(const CatalogProduct& product, bool all) {
  std::string text;
  const std::vector<std::string> ratings = RatingPieces(product);
  // Example: hunger 3, comfort 2 and fun 5 give the first two only when all is false, while skills
  // are listed in full either way.
  for (size_t i = 0; i < ratings.size() && (all || i < kShortRatings); ++i) Join(text, ratings[i]);
  for (const std::string& skill : SkillPieces(product)) Join(text, skill);
  return text;
}

std::string ProductPriceText(const CatalogProduct& product, const std::string& price_text, const FundsFact& funds) {
  std::string text = price_text;
  // Order: price, then "can't afford", then the short ratings, each after ", ".
  if (CannotAfford(product, funds)) text += std::string(", ") + ModText(kMsgCantAfford);
  const std::string ratings = ProductRatingsText(product, false);
  if (!ratings.empty()) text += ", " + ratings;
  return text;
}

// Reads the funds at the time of the call; the overloads that take a FundsFact let one read serve
// several lines.
std::string ProductPriceText(const CatalogProduct& product, const std::string& price_text) {
  return ProductPriceText(product, price_text, ReadFunds());
}

std::string ProductLine(const CatalogProduct& product, const std::string& price_text, const FundsFact& funds) {
  return product.name + ", " + ProductPriceText(product, price_text, funds);
}

std::string ProductLine(const CatalogProduct& product, const std::string& price_text) {
  return ProductLine(product, price_text, ReadFunds());
}

std::string MeantForText(int32_t room_flags) {
  // The flags are narrowed to 16 bits, and RoomFlagsMatchKind decides each kind; matching kinds
  // join with ", ".
  std::string kinds;
  for (MessageId kind : kRoomKinds)
    if (RoomFlagsMatchKind(kind, static_cast<uint16_t>(room_flags))) Join(kinds, ModText(kind));
  return kinds.empty() ? std::string() : FormatString(ModText(kMsgMeant), kinds);
}

std::string ProductButtonLineOf(const CatalogProduct& product, bool selected, const std::string& price_text,
                                const FundsFact& funds) {
  // Order: name, "button", "selected" if so, the price text with its ratings, and the description
  // after ". ".
  std::string line = product.name + ", " + ModText(kMsgButton);
  if (selected) line += std::string(", ") + ModText(kMsgSelected);
  line += ", " + ProductPriceText(product, price_text, funds);
  if (!product.description.empty()) line += ". " + product.description;
  return line;
}

std::string ProductButtonLine(uint32_t window) {
  CatalogProduct product;
  // A window that is not a product button still gets its own text read as a button.
  if (!ReadProductButton(window, product)) return WindowText(window) + ", " + ModText(kMsgButton);
  return ProductButtonLineOf(product, IsWindowSelected(window), PriceTextOf(window, product), ReadFunds());
}

std::vector<std::string> ProductDetailsOf(const CatalogProduct& product, const std::string& price_text,
                                          const FundsFact& funds) {
  // The first details line stops at the price and affordability; the ratings then get one line
  // each rather than the short form.
  std::string first = product.name + ", " + price_text;
  if (CannotAfford(product, funds)) first += std::string(", ") + ModText(kMsgCantAfford);
  std::vector<std::string> lines{first};
  for (const std::string& rating : RatingPieces(product)) lines.push_back(rating);
  for (const std::string& skill : SkillPieces(product)) lines.push_back(skill);
  const std::string meant = MeantForText(product.room_flags);
  if (!meant.empty()) lines.push_back(meant);
  // The description gives one details line per sentence.
  for (const std::string& sentence : SplitSentences(product.description)) lines.push_back(sentence);
  return lines;
}

std::vector<std::string> ProductDetails(uint32_t window) {
  CatalogProduct product;
  // Without a product, the details list is just the window's text.
  if (!ReadProductButton(window, product)) return {WindowText(window)};
  return ProductDetailsOf(product, PriceTextOf(window, product), ReadFunds());
}
