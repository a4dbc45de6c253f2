// The object reader, the calls on objects and the object names over the fake game
// kit, natively: the fake address space and the fake guard, under the sanitizers.
// Beside the shared cases, what only the fake address space can show: how many
// reads a lookup makes.
#include "mod/game/objects/tests/objects_cases.h"

#include "native/fake_address_space.h"

namespace object_cases {

TEST_F(Catalogue, LookupsUnderTheSameCatalogueReadNoProducts) {
  const uint32_t k = game_.Alloc(16);
  std::vector<uint32_t> products;
  for (int i = 0; i < 50; ++i)
    products.push_back(
        objects_.AddProduct("Chair " + std::to_string(i), ProductDefinition(k, static_cast<uint16_t>(i + 1))));
  const uint64_t first = FakeAccessCount();
  EXPECT_EQ(NameOf(CatalogName(Key(k, 9))), "Chair 8");
  const uint64_t building = FakeAccessCount() - first;
  objects_.RenameProduct(products[8], "Stool");
  const uint64_t before = FakeAccessCount();
  EXPECT_EQ(NameOf(CatalogName(Key(k, 9))), "Chair 8");
  const uint64_t lookup = FakeAccessCount() - before;
  EXPECT_GT(building, 150u);
  EXPECT_LE(lookup, 8u);
}

}  // namespace object_cases
