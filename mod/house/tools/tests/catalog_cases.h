// The catalogue's products, the game's error words, the funds, sale values and
// the view's floor over the fake game.
#pragma once

#include "mod/house/house_services.h"
#include "mod/house/tools/catalog.h"
#include "mod/house/tools/move_tool.h"
#include "mod/house/tools/tests/tools_fixture.h"

namespace tools_cases {

class Catalog : public ToolsTest {
 protected:
  FakeBuyMode buy_{objects_, windows_};
};

TEST_F(Catalog, AProductIsReadWholeFromItsRecordAndDefinition) {
  FakeDefinitionSpec spec;
  spec.name = "Stove";
  // Attribute 39 goes to room_flags, attributes 82 to 88 go to the seven motive ratings in order,
  // and 89 goes to skills. Ratings are read as signed 16-bit, so 0xFFFE becomes -2.
  spec.attributes = {{39, 0x21}, {82, 3}, {83, 0xFFFE}, {88, 1}, {89, 0x41}};
  const uint32_t definition = objects_.Definition(spec);
  const uint32_t catalog = buy_.NewCatalog(windows_.root());
  // The line break in the name becomes ". " and the double space becomes one.
  const uint32_t stove = buy_.AddProduct(catalog, definition, "Stove\r\nwith  four rings", 650);
  game_.PlaceStringRecord(stove + 28, {21, 21, "", game_.NewText("Cooks.\nCleans itself.")});
  CatalogProduct p;
  p.name = "old";
  // Reading replaces fields set earlier, such as the "old" name.
  ASSERT_TRUE(ReadProduct(stove, p));
  EXPECT_EQ(p.product, stove);
  EXPECT_EQ(p.name, "Stove. with four rings");
  EXPECT_EQ(p.description, "Cooks. Cleans itself.");
  EXPECT_EQ(p.price, 650);
  EXPECT_EQ(p.definition, definition);
  EXPECT_EQ(p.room_flags, 0x21);
  EXPECT_EQ(std::vector<int32_t>(p.motive_ratings, p.motive_ratings + 7),
            (std::vector<int32_t>{3, -2, 0, 0, 0, 0, 1}));
  EXPECT_EQ(p.skills, 0x41);

  // Without a definition the record's words stay 0; no Product, nothing read.
  const uint32_t bare = buy_.AddProduct(catalog, 0, "Bare", 5);
  ASSERT_TRUE(ReadProduct(bare, p));
  EXPECT_EQ(p.name, "Bare");
  EXPECT_EQ(p.room_flags, 0);
  EXPECT_EQ(p.motive_ratings[0], 0);
  // A button, null and an unreadable address are not products. The read fails and leaves the out
  // value as it was.
  for (uint32_t not_product : {buy_.ButtonOf(stove), 0u, windows_.UnreadableAddress()}) {
    CatalogProduct kept;
    kept.name = "kept";
    EXPECT_FALSE(ReadProduct(not_product, kept));
    EXPECT_EQ(kept.name, "kept");
  }
  EXPECT_TRUE(IsProductButton(buy_.ButtonOf(stove)));
  // A product's button reads as that product.
  ASSERT_TRUE(ReadProductButton(buy_.ButtonOf(stove), p));
  EXPECT_EQ(p.price, 650);
}

TEST_F(Catalog, TheCatalogueIsFoundAtMostFiveLevelsDown) {
  uint32_t parent = windows_.root();
  std::vector<uint32_t> chain;
  for (int depth = 1; depth <= 6; ++depth) {
    parent = windows_.NewWindow("cTSWin", parent);
    chain.push_back(parent);
  }
  // chain[5] is six levels below the root, so a catalogue under it sits at level 7; one under
  // chain[3] sits at level 5.
  const uint32_t deep = buy_.NewCatalog(chain[5]);  // level 7 below the root
  const uint32_t shallow = buy_.NewCatalog(chain[3]);  // level 5
  EXPECT_EQ(FindCatalogWindow(windows_.root(), 0), shallow);
  EXPECT_EQ(FindCatalogWindow(chain[1], 0), deep) << "from lower down the deep one is in reach first";
  // The second argument counts levels already gone down: from chain[4] the deep catalogue is two
  // levels further, and 4 plus 2 passes five.
  EXPECT_EQ(FindCatalogWindow(chain[4], 4), 0u) << "beyond the depth";
  EXPECT_EQ(FindCatalogWindow(0, 0), 0u);
}

TEST_F(Catalog, TheCurrentButtonIsAVisibleEnabledButtonOfTheOpenCatalogue) {
  const uint32_t catalog = buy_.NewCatalog(windows_.root());
  const uint32_t product = buy_.AddProduct(catalog, 0, "Chair", 80);
  const uint32_t button = buy_.ButtonOf(product);
  const uint32_t elsewhere = windows_.NewWindow("cTSWinBtn", windows_.root());
  struct Case {
    const char* what;
    std::function<void()> set_up;
    uint32_t expected;
  } cases[] = {
      {"the product's button", [&] { buy_.SetCurrentButton(catalog, button); }, button},
      {"disabled", [&] { windows_.SetEnabledByte(button, 0); }, 0},
      {"enabled again but hidden", [&] { windows_.SetEnabledByte(button, 1); windows_.SetShown(button, false); }, 0},
      {"shown", [&] { windows_.SetShown(button, true); }, button},
      {"the catalogue hidden", [&] { windows_.SetShown(catalog, false); }, 0},
      {"a button of another window", [&] { windows_.SetShown(catalog, true); buy_.SetCurrentButton(catalog, elsewhere); }, 0},
      {"not a button", [&] { buy_.SetCurrentButton(catalog, catalog); }, 0},
      {"none", [&] { buy_.SetCurrentButton(catalog, 0); }, 0},
  };
  // The cases run in order, and each set_up changes the state the previous one left.
  for (const Case& c : cases) {
    c.set_up();
    EXPECT_EQ(CatalogCurrentButton(), c.expected) << c.what;
  }
}

TEST_F(Catalog, ThePurchaseInHandIsFoundInTheCataloguesList) {
  const uint32_t catalog = buy_.NewCatalog(windows_.root());
  const uint32_t definition = objects_.Definition({"Bed", 0, {}});
  buy_.AddProduct(catalog, objects_.Definition({"Lamp", 0, {}}), "Lamp", 30);
  buy_.AddProduct(catalog, definition, "Bed", 900);
  buy_.AddProduct(catalog, definition, "Bed again", 1);
  buy_.SetPurchase(definition);
  CatalogProduct product;
  ASSERT_TRUE(HeldProduct(product));
  // Two products share the definition; the first one in list order is returned.
  EXPECT_EQ(product.name, "Bed") << "the first with the definition";
  // Swapping the list's two bounds makes its end lie below its begin.
  buy_.SetProductRange(catalog, windows_.U32(catalog, 1144), windows_.U32(catalog, 1140));
  EXPECT_FALSE(HeldProduct(product)) << "a list whose end lies below its begin is empty";
  buy_.SetPurchase(0);
  EXPECT_FALSE(HeldProduct(product));
}

TEST_F(Catalog, TheGamesWordsForAnErrorCode) {
  buy_.SetPlacementErrors({{3, "Too close to\r\nthe wall "}, {9, std::string(400, 'x')}}, false);
  struct Case {
    const char* what;
    int32_t code;
    std::string text;
    std::vector<std::string> methods;
  } cases[] = {
      {"24: the mod's own words", 24, "it goes on a table, a counter or another surface", {}},
      {"0", 0, "", {}},
      {"-1", -1, "", {}},
      {"not loaded yet: loaded, then read", 3, "Too close to. the wall", {"LoadPlacementErrors", "StringSet::GetAt"}},
      {"loaded now", 3, "Too close to. the wall", {"StringSet::GetAt"}},
      {"the game has none", 4, "", {"StringSet::GetAt"}},
      {"a long text is cut", 9, std::string(255, 'x'), {"StringSet::GetAt"}},
  };
  for (const Case& c : cases) {
    buy_.calls.clear();
    // The first lookup of a game code loads the strings and later ones only read them. Line breaks
    // become ". " and the trailing space goes. Long text is cut to 255 characters. Codes 24, 0 and
    // -1 call nothing.
    EXPECT_EQ(ToolErrorText(c.code), c.text) << c.what;
    EXPECT_EQ(buy_.Methods(), c.methods) << c.what;
  }
  // A fault in the next string lookup gives an empty text.
  buy_.faults = {{"StringSet::GetAt", buy_.CallsOf("StringSet::GetAt") + 1}};
  EXPECT_EQ(ToolErrorText(3), "");
  buy_.faults.clear();
  // After Unmatch the text is empty and the game is not called at all.
  Unmatch(0x56E6C0);
  buy_.calls.clear();
  EXPECT_EQ(ToolErrorText(3), "");
  EXPECT_TRUE(buy_.calls.empty());
}

TEST_F(Catalog, FundsAreTheFamilysUnlessNoFamilyLivesThere) {
  struct Case {
    const char* what;
    int no_family;  // -1: no simulator
    bool ok;
    int32_t funds;
    bool unlimited;
  } cases[] = {
      {"a family", 0, true, 12345, false},
      {"no family", 1, false, -9, true},
      {"no simulator", -1, false, -9, false},
  };
  for (const Case& c : cases) {
    if (c.no_family < 0)
      buy_.RemoveSimulator();
    else
      buy_.SetSimulator(static_cast<uint16_t>(c.no_family), 12345);
    int32_t funds = -9;
    // With no family the read fails and leaves funds at -9, but funds count as unlimited. With no
    // simulator, neither holds.
    EXPECT_EQ(ReadFamilyFunds(funds), c.ok) << c.what;
    EXPECT_EQ(funds, c.funds) << c.what;
    EXPECT_EQ(IsUnlimitedFunds(), c.unlimited) << c.what;
  }
}

TEST_F(Catalog, TheViewsFloorIsTheGamesWhenItIsOneToSeven) {
  struct Case {
    int32_t answer;
    int32_t level;
  } cases[] = {{2, 2}, {7, 7}, {0, 1}, {9, 1}, {-1, 1}};
  for (const Case& c : cases) {
    buy_.current_level = c.answer;
    // Answers 1 to 7 pass through; 0, 9 and -1 become level 1.
    EXPECT_EQ(CurrentViewLevel(), c.level) << c.answer;
  }
  // The next CurrentLevel call faults, and the level falls back to 1.
  buy_.faults = {{"CurrentLevel", buy_.CallsOf("CurrentLevel") + 1}};
  buy_.current_level = 2;
  EXPECT_EQ(CurrentViewLevel(), 1) << "a fault";
  Unmatch(0x590080);
  buy_.calls.clear();
  EXPECT_EQ(CurrentViewLevel(), 1);
  EXPECT_TRUE(buy_.calls.empty()) << "no call when the row did not match";
}

TEST_F(Catalog, AnObjectSellsThroughTheGamesSaleValue) {
  const uint32_t chair = objects_.Add({});
  objects_.SetSaleValue(chair, 140);
  EXPECT_EQ(ObjectSaleValue(chair), 140);
  // A window that is not an object, and null, both sell for 0.
  EXPECT_EQ(ObjectSaleValue(windows_.NewWindow("cTSWin")), 0);
  EXPECT_EQ(ObjectSaleValue(0), 0);
  const int calls = objects_.sale_calls();
  // After Unmatch the value is 0 and the fake's count of sale calls stays the same.
  Unmatch(0x53ADC0);
  EXPECT_EQ(ObjectSaleValue(chair), 0);
  EXPECT_EQ(objects_.sale_calls(), calls);
}

}  // namespace tools_cases
