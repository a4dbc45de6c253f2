// Catalogue products in words over the fake game's buy catalogue.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakegame/fake_buy_mode.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/house/house_services.h"
#include "mod/house/placement/product_words.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/item_details.h"

namespace product_cases {

// Fixture that builds catalogue product buttons in the fake game so the word functions can read
// them back.
class ProductWords : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.ok()); }
  // A product button of the catalogue: the definition's catalogue words from the
  // attributes (39 rooms, 82-88 ratings, 89 skills).
  uint32_t Button(const std::string& name, int32_t price, const std::map<int, uint16_t>& attributes,
                  const std::string& description = "") {
    // Descriptions of up to 15 characters are written inline in the string record, and longer ones
    // as a separate text. The capacity field is never below 15.
    FakeDefinitionSpec spec;
    spec.name = name;
    spec.attributes = attributes;
    const uint32_t product = buy_.AddProduct(catalog_, objects_.Definition(spec), name, price);
    if (!description.empty())
      game_.PlaceStringRecord(product + 28, {static_cast<uint32_t>(description.size()),
                                             static_cast<uint32_t>(std::max<size_t>(description.size(), 15)),
                                             description.size() <= 15 ? description : "",
                                             description.size() <= 15 ? 0 : game_.NewText(description)});
    return buy_.ButtonOf(product);
  }

  // Declaration order matters: the fakes after game_ take it or each other in their initializers,
  // and catalog_ needs buy_ and windows_ already built.
  FakeGame game_;
  CapturedHost host_;
  FakeWindows windows_{game_};
  FakeObjects objects_{game_};
  FakeBuyMode buy_{objects_, windows_};
  uint32_t catalog_ = buy_.NewCatalog(windows_.root());
};

// After SetSimulator(0, 1000), the 1,200 stove reads "can't afford". Its line keeps only the first
// two ratings and the skill, then the description's sentences.
TEST_F(ProductWords, AButtonLineNamesTheProductItsPriceAndFirstTwoRatings) {
  buy_.SetSimulator(0, 1000);
  const uint32_t stove = Button("Stove", 1200, {{82, 2}, {84, 3}, {86, 0xFFFF}, {88, 5}, {89, 0x01}},
                                "Cooks fast. Cleans itself.");
  const uint32_t lamp = Button("Lamp", 30, {});
  // A selected button whose own text is a price has that text spoken in place of the catalogue
  // price.
  windows_.SetSelected(lamp, true);
  windows_.SetText(lamp, "$30 sale");
  struct Case {
    const char* what;
    uint32_t window;
    std::string line;
  } cases[] = {
      {"four ratings, a skill, too dear", stove,
       "Stove, button, $1,200, can't afford, hunger 2, hygiene 3, +cooking. Cooks fast. Cleans itself."},
      {"selected, the button's own price text", lamp, "Lamp, button, selected, $30 sale"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProductButtonLine(c.window), c.line) << c.what;
  // A button not made from a product is spoken as just its window text and "button".
  const uint32_t plain = windows_.NewWindow("cTSWinBtn", catalog_);
  windows_.SetText(plain, "Wallpaper");
  EXPECT_EQ(ProductButtonLine(plain), "Wallpaper, button");
  // The screens speak a build tool item through it.
  ScreenItem item;
  item.window = lamp;
  item.kind = kItemBuildTool;
  EXPECT_EQ(DescribeItem(item), "Lamp, button, selected, $30 sale");
}

// In the details, the 0xFFFF rating reads as -1, every skill and meant-for room is listed, and
// each sentence of the description becomes its own line.
TEST_F(ProductWords, TheDetailsListEveryRatingSkillRoomAndSentence) {
  buy_.SetSimulator(0, 1000);
  const uint32_t stove = Button("Stove", 1200, {{39, 0x21}, {82, 2}, {84, 3}, {86, 0xFFFF}, {88, 5}, {89, 0x41}},
                                "Cooks fast. Cleans itself.");
  EXPECT_EQ(ProductDetails(stove), (std::vector<std::string>{"Stove, $1,200, can't afford", "hunger 2", "hygiene 3",
                                                           "energy -1", "room 5", "+cooking", "+study",
                                                           "meant for: kitchen, dining room", "Cooks fast.",
                                                           "Cleans itself."}));
  // After SetSimulator(1, 0), no "can't afford" is added, even though the funds argument is 0.
  buy_.SetSimulator(1, 0);
  EXPECT_EQ(ProductDetails(Button("Rug", 90, {})), std::vector<std::string>{"Rug, $90"})
      << "without a family nothing is out of reach";
  const uint32_t plain = windows_.NewWindow("cTSWinBtn", catalog_);
  windows_.SetText(plain, "Wallpaper");
  EXPECT_EQ(ProductDetails(plain), std::vector<std::string>{"Wallpaper"});
}

TEST_F(ProductWords, RatingsRoomsAndPricesInWords) {
  CatalogProduct p;
  p.name = "Chair";
  p.price = 80;
  p.motive_ratings[1] = 4;
  p.motive_ratings[5] = 1;
  p.motive_ratings[6] = -2;
  p.skills = 0x14;
  // The second argument decides whether the room rating is included: -2 is dropped when it is
  // false and spoken when it is true.
  EXPECT_EQ(ProductRatingsText(p, false), "comfort 4, fun 1, +logic, +creativity");
  EXPECT_EQ(ProductRatingsText(p, true), "comfort 4, fun 1, room -2, +logic, +creativity");
  EXPECT_EQ(ProductLine(p, "$80"), "Chair, $80, comfort 4, fun 1, +logic, +creativity");
  EXPECT_EQ(MeantForText(0), "");
  // Four bits set in this mask yield three room names, spoken in a fixed order.
  EXPECT_EQ(MeantForText(0x80 | 0x10 | 0x02 | 0x40), "meant for: bedroom, outside, study");
  buy_.SetSimulator(0, 50);
  EXPECT_EQ(ProductPriceText(p, "$80"), "$80, can't afford, comfort 4, fun 1, +logic, +creativity");
}

}  // namespace product_cases
