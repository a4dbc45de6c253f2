// The screen readers over the fake window tree, natively: the fake address space
// and the fake guard, under the sanitizers.
#include "mod/screens/windows/tests/screens_cases.h"

#include "native/fake_code_pages.h"
#include "native/fake_language_platform.h"

namespace screens_cases {
namespace {

class NeighbourhoodTitle : public ScreensTest {
 protected:
  void TearDown() override {
    FakeGameRegistry().clear();
    ScreensTest::TearDown();
  }
};

TEST_F(NeighbourhoodTitle, TheRegistryNumberIsOnlyAnArgument) {
  struct Case {
    const char* value;  // null: no value at all
    const char* title;
  } cases[] = {{nullptr, "Neighborhood"}, {"", "Neighborhood"}, {"3", "Neighborhood 3"}, {"%d%n", "Neighborhood %d%n"}};
  const uint32_t screen = Screen("cWinNeighborhood");
  for (const Case& c : cases) {
    FakeGameRegistry().clear();
    if (c.value != nullptr) FakeGameRegistry()["SIMS_CURRENT_NEIGHBORHOOD_NUM"] = c.value;
    EXPECT_EQ(ScreenTitle(screen), c.title) << (c.value ? c.value : "none");
  }
}

TEST_F(ScreensTest, GameTextsAreConvertedFromTheUiCodePage) {
  const uint32_t window = Window("cTSWinText", w_.root());
  w_.SetName(window, "Caf\xE9");
  LastFakeConversion() = {};
  EXPECT_EQ(WindowName(window), "Caf\xE9") << "the native fake copies the bytes";
  EXPECT_EQ(LastFakeConversion().text, "Caf\xE9");
  EXPECT_EQ(LastFakeConversion().source_code_page, 1252u);
  EXPECT_EQ(LastFakeConversion().target_code_page, 65001u);
}

}  // namespace
}  // namespace screens_cases
