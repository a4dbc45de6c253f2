// Tests of the object reader, the guarded calls on objects and the object names over
// the fake game kit. Included by one native test program (fake address space, fake
// guard, under the sanitizers) and by one Windows test program (real pages below
// 4 GiB, the real exception guard).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_memory.h"
#include "fakegame/fake_objects.h"
#include "log_capture.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/object_names.h"
#include "mod/game/objects/objects.h"

namespace object_cases {

// Attribute words of a definition, as the game documents them.
constexpr int kKind = 9;
// Word 10 groups the parts of one multi-tile object under a catalogue key and word 11 orders the
// parts within that group; PartGroupMember reads the same two words.
constexpr int kGroup = 10;
constexpr int kOrder = 11;
constexpr int kTtas = 13;
// Words 39 and 40 become ObjectInfo's room_flags and function_flags; the Desk record below expects
// 0x80 and 0x02 back from them.
constexpr int kRoomFlags = 39;
constexpr int kFunctionFlags = 40;
// Word 41 is the catalogue string set: a kind 7 object is listed only when it is non-zero, a group
// keeps its parts that have it, and its value (140, 150) names the set the game names are read
// from.
constexpr int kCtss = 41;

// Tags passed with a string set; StringSets shows that a set stored under one tag reads back empty
// under another.
constexpr uint32_t kStr = 0x53545223;
constexpr uint32_t kCtssTag = 0x43545353;
constexpr uint32_t kTtasTag = 0x54544173;

// Each test gets a fresh fake game and an object kit bound to it. Members are built in declaration
// order, and objects_ takes game_ in its initializer, so game_ must stay declared above it.
class ObjectsTest : public ::testing::Test {
 protected:
  // Signatures are written into the fake image and then checked, which records the verdicts the
  // guarded calls consult; tests that later call ForgetSignatureVerdicts see those calls refused.
  // The log is cleared so each test sees only its own lines.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    LogCapture::Clear();
  }

  // A listed thing (kind 4) of a definition of its own.
  uint32_t Thing(const std::string& name, int32_t tile_x = 1, int32_t tile_y = 1,
                 std::map<int, uint16_t> attributes = {}) {
    // emplace never overwrites a key that is already present, so a caller who passes its own kKind
    // keeps it; everyone else gets kind 4.
    attributes.emplace(kKind, 4);
    const uint32_t definition = objects_.Definition({name, 0, attributes});
    FakeObjectSpec spec;
    spec.definition = definition;
    // Positions are in sixteenths of a tile and land on the tile's centre: tile 4 gives 4 * 16 + 8
    // = 72, which still reads back as tile 4.
    spec.x = tile_x * 16 + 8;
    spec.y = tile_y * 16 + 8;
    return objects_.Add(spec);
  }

  // The kind word 2 and the default age of 30 make an adult: PersonKind answers 0 for ages from 18
  // up when no kind flag is set.
  uint32_t Person(const std::string& name, uint32_t flags = 0, int32_t age = 30, uint16_t kind_flags = 0) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPerson;
    spec.definition = objects_.Definition({name, 0, {{kKind, 2}}});
    spec.person_flags = flags;
    spec.age = age;
    spec.kind_flags = kind_flags;
    return objects_.Add(spec);
  }

  // Lists are compared by object pointer, in the order the reader returned them.
  static std::vector<uint32_t> Pointers(const std::vector<ObjectInfo>& list) {
    std::vector<uint32_t> pointers;
    for (const ObjectInfo& info : list) pointers.push_back(info.object);
    return pointers;
  }

  // The check here makes a record that fails to read fail the test, rather than hand back a
  // default record with id 0.
  static ObjectInfo Info(uint32_t object) {
    ObjectInfo info;
    EXPECT_TRUE(ReadObjectInfo(object, info));
    return info;
  }

  CapturedHost host_;
  FakeGame game_;
  FakeObjects objects_{game_};
};

// ---- the object lists ----

using ObjectLists = ObjectsTest;

// Traced case by case: for orders 3,5 with no set, the lower order 3 stays; for 3,3 both parts tie
// for the lowest order; for sets 0,9 only the part with a set stays, whatever the order; for 5,3
// the second part stays; when both parts have a set, both stay.
TEST_F(ObjectLists, PartGroupsKeepTheCataloguePartElseTheLowestOrder) {
  struct Case {
    uint16_t order[2];
    uint16_t catalog_set[2];
    bool listed[2];
  } cases[] = {
      {{3, 5}, {0, 0}, {true, false}},
      {{3, 3}, {0, 0}, {true, true}},
      {{3, 5}, {0, 9}, {false, true}},
      {{5, 3}, {0, 0}, {false, true}},
      {{3, 5}, {4, 9}, {true, true}},
  };
  // Each case is one multi-tile object of a source of its own, all on one lot.
  std::vector<std::array<uint32_t, 2>> parts;
  // Each case gets a source of its own. The catalogue key is the definition's source plus group
  // word 7, so without this the cases would merge into one group.
  for (const Case& c : cases) {
    const uint32_t source = game_.Alloc(16);
    std::array<uint32_t, 2> made{};
    for (int i = 0; i < 2; ++i) {
      FakeObjectSpec spec;
      spec.definition = objects_.Definition(
          {"Sofa part", source, {{kKind, 4}, {kGroup, 7}, {kOrder, c.order[i]}, {kCtss, c.catalog_set[i]}}});
      spec.x = 16 * (i + 1);
      made[static_cast<size_t>(i)] = objects_.Add(spec);
    }
    parts.push_back(made);
  }
  // The lamp has no group word, and a part with group word 0 always stays, so it must be listed
  // exactly once.
  const uint32_t single = Thing("Lamp");
  const std::vector<uint32_t> listed = Pointers(ListLotObjects());
  EXPECT_EQ(std::count(listed.begin(), listed.end(), single), 1);
  for (size_t n = 0; n < parts.size(); ++n) {
    const Case& c = cases[n];
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(std::count(listed.begin(), listed.end(), parts[n][i]), c.listed[i] ? 1 : 0)
          << "orders " << c.order[0] << "," << c.order[1] << " sets " << c.catalog_set[0] << ","
          << c.catalog_set[1] << " part " << i;
    }
  }
}

// Members 0 and 3 share the key {1,7}, and order 5 beats 6, so member 3 is dropped. Member 1
// (another source) and member 2 (group 8) each form a group of one, so both stay.
TEST_F(ObjectLists, GroupsOfOtherSourcesOrGroupWordsDoNotMix) {
  std::vector<PartGroupMember> members(4);
  members[0].key = {1, 7};
  members[0].group_word = 7;
  members[0].order_word = 5;
  members[1].key = {2, 7};  // another source
  members[1].group_word = 7;
  members[1].order_word = 9;
  members[2].key = {1, 8};  // another group
  members[2].group_word = 8;
  members[2].order_word = 9;
  members[3].key = {1, 7};
  members[3].group_word = 7;
  members[3].order_word = 6;
  EXPECT_EQ(SelectGroupParts(members), (std::vector<bool>{true, true, true, false}));
}

// Kinds 2, 34 and 4 are listed as they are, kind 7 only with a catalogue set, and kind 8 only when
// the object really is a portal and only in the list that asks for portals. Kind 5 is never
// listed.
TEST_F(ObjectLists, KindsDecideWhatIsListedAndPortalsOnlyOnRequest) {
  struct Case {
    const char* what;
    FakeObjectKind kind;
    uint16_t kind_word;
    uint16_t catalog_set;
    bool in_objects;
    bool in_objects_and_portals;
  } cases[] = {
      {"kind 2", FakeObjectKind::kObject, 2, 0, true, true},
      {"kind 34", FakeObjectKind::kObject, 34, 0, true, true},
      {"kind 7 without a catalogue set", FakeObjectKind::kObject, 7, 0, false, false},
      {"kind 7 with a catalogue set", FakeObjectKind::kObject, 7, 3, true, true},
      {"kind 8 portal", FakeObjectKind::kPortal, 8, 0, false, true},
      {"kind 8 that is no portal", FakeObjectKind::kObject, 8, 0, false, false},
      {"kind 5", FakeObjectKind::kObject, 5, 0, false, false},
  };
  std::vector<uint32_t> made;
  for (const Case& c : cases) {
    FakeObjectSpec spec;
    spec.kind = c.kind;
    spec.definition = objects_.Definition({c.what, 0, {{kKind, c.kind_word}, {kCtss, c.catalog_set}}});
    made.push_back(objects_.Add(spec));
  }
  const std::vector<uint32_t> listed = Pointers(ListLotObjects());
  const std::vector<uint32_t> with_portals = Pointers(ListLotObjectsAndPortals());
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(std::count(listed.begin(), listed.end(), made[i]), cases[i].in_objects ? 1 : 0) << cases[i].what;
    EXPECT_EQ(std::count(with_portals.begin(), with_portals.end(), made[i]), cases[i].in_objects_and_portals ? 1 : 0)
        << cases[i].what;
  }
}

TEST_F(ObjectLists, SystemPrefixesAreNeverListed) {
  struct Case {
    const char* name;
    bool listed;
  } cases[] = {
      {"Portal - Car", false}, {"PlumbBob", false}, {"ReserveTileX", false}, {"Phone Line 2", false},
      {"Phone", true},         {"Ped Marke", true}, {"Location", true},      {"Chair - Dining", true},
  };
  std::vector<uint32_t> made;
  for (const Case& c : cases) made.push_back(Thing(c.name));
  const std::vector<uint32_t> listed = Pointers(ListLotObjects());
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(std::count(listed.begin(), listed.end(), made[i]), cases[i].listed ? 1 : 0) << cases[i].name;
    EXPECT_EQ(IsSystemObject(made[i]), !cases[i].listed) << cases[i].name;
    EXPECT_EQ(IsSystemDefinitionName(cases[i].name), !cases[i].listed) << cases[i].name;
  }
}

// Only the pedestrian and car portals count. "Portal - Ca" stops short of a whole match and
// "Portal - Phone" is some other portal, so both answer false.
TEST_F(ObjectLists, LotEntryPortalsAreThePedestrianAndCarPortals) {
  EXPECT_TRUE(IsLotEntryPortal(Thing("Portal - Pedestrian Left")));
  EXPECT_TRUE(IsLotEntryPortal(Thing("Portal - Car")));
  EXPECT_FALSE(IsLotEntryPortal(Thing("Portal - Ca")));
  EXPECT_FALSE(IsLotEntryPortal(Thing("Portal - Phone")));
}

// The desk sits at x 3 * 16 + 2 = 50 and y 5 * 16 + 9 = 89, which is tile 3,5. On level 2 that is
// the tile SetRoom marked with room 1030. Its id is 1 because it was added first; the Sim comes
// second and is the only record flagged as a person.
TEST_F(ObjectLists, RecordsCarryPositionLevelAndPersonFlag) {
  FakeLot lot(game_, 8);
  lot.SetRoom(2, 3, 5, 1030);
  FakeObjectSpec spec;
  spec.definition = objects_.Definition({"Desk", 0, {{kKind, 4}, {kFunctionFlags, 0x02}, {kRoomFlags, 0x80}}});
  spec.x = 3 * 16 + 2;
  spec.y = 5 * 16 + 9;
  spec.level = 2;
  const uint32_t desk = objects_.Add(spec);
  const uint32_t sim = Person("Sim");
  const std::vector<ObjectInfo> listed = ListLotObjects();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].object, desk);
  EXPECT_EQ(listed[0].id, 1);
  EXPECT_EQ(listed[0].x, 50);
  EXPECT_EQ(listed[0].y, 89);
  EXPECT_EQ(listed[0].level, 2);
  EXPECT_EQ(listed[0].room, 1030);
  EXPECT_FALSE(listed[0].is_person);
  EXPECT_EQ(listed[0].function_flags, 0x02);
  EXPECT_EQ(listed[0].room_flags, 0x80);
  EXPECT_EQ(listed[1].object, sim);
  EXPECT_TRUE(listed[1].is_person);
  // The module is not a cXObject, so ReadObjectInfo must refuse it and leave the preset id 77
  // alone.
  ObjectInfo untouched;
  untouched.id = 77;
  EXPECT_FALSE(ReadObjectInfo(objects_.module(), untouched));
  EXPECT_EQ(untouched.id, 77);
}

// A null entry and an object whose placement reads as unplaced are both skipped, by the lot list
// and the placed list alike.
TEST_F(ObjectLists, UnplacedAndNullEntriesAreSkipped) {
  const uint32_t placed = Thing("Table");
  objects_.AddNull();
  FakeObjectSpec spec;
  spec.definition = objects_.Definition({"Stored", 0, {{kKind, 4}}});
  spec.placed = false;
  const uint32_t stored = objects_.Add(spec);
  EXPECT_EQ(Pointers(ListLotObjects()), std::vector<uint32_t>{placed});
  const std::vector<PlacedObject> all = ListPlacedObjects();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].object, placed);
  EXPECT_FALSE(IsPlaced(stored));
  EXPECT_TRUE(IsPlaced(placed));
}

// Thing put the object on tile 1,1 through its x and y, yet the placed list reports 7,9 on level
// 2, so the tile here comes from the placement word alone.
TEST_F(ObjectLists, PlacedObjectsTakeTheirTileFromThePlacementWord) {
  const uint32_t a = Thing("A");
  objects_.SetPlacement(a, 7, 9, 2);
  const std::vector<PlacedObject> placed = ListPlacedObjects();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].id, 1);
  EXPECT_EQ(placed[0].tile_x, 7);
  EXPECT_EQ(placed[0].tile_y, 9);
  EXPECT_EQ(placed[0].level, 2);
}

// The kit's vector holds 20,001 slots. At a count of 20,000 the last pointer lies within
// kMaxLotObjects and is listed. At 20,001 the lot list refuses the whole vector, while the placed
// list and the tutorial search still walk the first 20,000 entries.
TEST(ObjectListCaps, VectorsBeyondTwentyThousandPointers) {
  FakeGame game;
  ASSERT_TRUE(game.ok());
  RecordGameImage(kFakeImageBase);
  FakeObjects objects(game, 20001);
  FakeObjectSpec spec;
  spec.definition = objects.Definition({"Tutorial", 0, {{kKind, 4}}});
  const uint32_t at_20000 = objects.NewLoose(spec);
  const uint32_t at_20001 = objects.NewLoose(spec);
  objects.SetObjectCount(20000);
  game.WriteU32(objects.object_vector() + 4 * 19999, at_20000);
  game.WriteU32(objects.object_vector() + 4 * 20000, at_20001);
  EXPECT_EQ(ListLotObjects().size(), 1u);
  objects.SetObjectCount(20001);
  EXPECT_TRUE(ListLotObjects().empty());
  const std::vector<PlacedObject> placed = ListPlacedObjects();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].object, at_20000);
  // The tutorial object at 20,000 is found, the one past the cap is not.
  EXPECT_EQ(FindTutorialObject(), at_20000);
  // Clearing entry 19,999 leaves only the tutorial object past the cap, which the search must not
  // reach.
  game.WriteU32(objects.object_vector() + 4 * 19999, 0);
  EXPECT_EQ(FindTutorialObject(), 0u);
  // A vector that ends before it begins is empty.
  objects.SetObjectVector(objects.object_vector() + 8, objects.object_vector());
  EXPECT_TRUE(ListPlacedObjects().empty());
  EXPECT_EQ(ObjectById(1), 0u);
}

// ---- damaged vectors ----

// Pages of their own on the kit's heap, for vectors laid across readable and
// unreadable memory.
class DamagedVectors : public ObjectsTest {
 protected:
  // One page more than asked for is allocated and the start is rounded up to a page boundary, so
  // count whole pages lie inside the block; a block at 0x10010 gives 0x11000.
  static constexpr uint32_t kPage = 4096;

  uint32_t Pages(uint32_t count) {
    const uint32_t block = game_.Alloc((count + 1) * kPage);
    return (block + kPage - 1) & ~(kPage - 1);
  }
  // Every protected range is remembered so that TearDown can make it readable and writable again.
  void Unreadable(uint32_t page, uint32_t count) {
    game_.Protect(page, count * kPage, PageAccess::kNone);
    protected_.push_back({page, count});
  }
  void TearDown() override {
    for (const auto& [page, count] : protected_) game_.Protect(page, count * kPage, PageAccess::kReadWrite);
  }
  void PutEntries(uint32_t at, const std::vector<uint32_t>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) game_.WriteU32(at + 4 * static_cast<uint32_t>(i), entries[i]);
  }

  std::vector<std::pair<uint32_t, uint32_t>> protected_;
};

// The object module's vector (+24, +28) damaged in the ways a damaged lot shows.
enum class Damage { kBeginUnmapped, kEndPastAMapping, kReadableAfterUnmapped, kBeginPastEnd, kHugeCount, kSelfPointing };

TEST_F(DamagedVectors, ListsOfTheObjectVector) {
  struct Case {
    const char* what;
    Damage damage;
    // Every case runs on the same three objects; only the vector that points at them is changed.
    bool listed;        // the table, the tutorial and the Sim are listed (else nothing)
    bool placed;        // the three are the placed objects (else none, or see below)
    bool self_placed;   // every entry is a placed object of its own address
  } cases[] = {
      {"begin unmapped, 20,000 entries", Damage::kBeginUnmapped, false, false, false},
      {"end past a mapping's end", Damage::kEndPastAMapping, true, true, false},
      {"readable entries after an unmapped page", Damage::kReadableAfterUnmapped, true, true, false},
      {"begin past end", Damage::kBeginPastEnd, false, false, false},
      {"a huge count", Damage::kHugeCount, false, true, false},
      {"entries pointing at themselves", Damage::kSelfPointing, false, false, true},
  };
  const uint32_t table = Thing("Table");
  const uint32_t tutorial = Thing("Tutorial");
  const uint32_t sim = Person("Sim", 0x02);
  const std::vector<uint32_t> three = {table, tutorial, sim};
  for (const Case& c : cases) {
    std::vector<uint32_t> self;
    switch (c.damage) {
      // All 21 pages are unreadable and the 20,000 entries begin 8 bytes in, so no entry can be
      // read at all.
      case Damage::kBeginUnmapped: {
        const uint32_t pages = Pages(21);
        Unreadable(pages, 21);
        objects_.SetObjectVector(pages + 8, pages + 8 + 4 * 20000);
        break;
      }
      // The three entries fill the last 12 readable bytes and the end runs 400 bytes into the
      // unreadable page: entries read before the fault are kept.
      case Damage::kEndPastAMapping: {
        const uint32_t pages = Pages(2);
        Unreadable(pages + kPage, 1);
        PutEntries(pages + kPage - 12, three);
        objects_.SetObjectVector(pages + kPage - 12, pages + kPage + 400);
        break;
      }
      // The vector starts 400 bytes inside an unreadable page and the three entries follow on the
      // next page, so a walk has to step past the bad page and go on reading.
      case Damage::kReadableAfterUnmapped: {
        const uint32_t pages = Pages(2);
        Unreadable(pages, 1);
        PutEntries(pages + kPage, three);
        objects_.SetObjectVector(pages + kPage - 400, pages + kPage + 12);
        break;
      }
      case Damage::kBeginPastEnd:
        objects_.SetObjectVector(objects_.object_vector() + 12, objects_.object_vector());
        break;
      // An end near the top of the address space gives a count far past the cap. The lot list then
      // refuses the vector, while the placed list and the tutorial search still find the three
      // objects among the first entries.
      case Damage::kHugeCount: {
        const uint32_t entries = game_.Alloc(4 * 20001);
        PutEntries(entries, three);
        objects_.SetObjectVector(entries, 0xFFFFFFFC);
        break;
      }
      case Damage::kSelfPointing: {
        // Past the 64 entries too, where their objects' fields fall.
        const uint32_t entries = game_.Alloc(4 * 256);
        for (uint32_t i = 0; i < 256; ++i) game_.WriteU32(entries + 4 * i, entries + 4 * i);
        for (uint32_t i = 0; i < 64; ++i) self.push_back(entries + 4 * i);
        objects_.SetObjectVector(entries, entries + 4 * 64);
        break;
      }
    }
    EXPECT_EQ(Pointers(ListLotObjects()), c.listed ? three : std::vector<uint32_t>{}) << c.what;
    std::vector<uint32_t> placed;
    for (const PlacedObject& p : ListPlacedObjects()) placed.push_back(p.object);
    EXPECT_EQ(placed, c.self_placed ? self : c.placed ? three : std::vector<uint32_t>{}) << c.what;
    EXPECT_EQ(FindTutorialObject(), c.placed ? tutorial : 0u) << c.what;
    // The person vector is whole: the Sim is found whatever became of the objects.
    EXPECT_EQ(SelectedPerson(), sim) << c.what;
  }
}

TEST_F(DamagedVectors, PersonVectorOnUnmappedMemoryIsEmpty) {
  Person("Sim", 0x02);
  const uint32_t pages = Pages(1);
  Unreadable(pages, 1);
  // The person vector's begin and end, at the module's +128 and +132.
  game_.WriteU32(objects_.module() + 128, pages);
  game_.WriteU32(objects_.module() + 132, pages + 4 * 1000);
  EXPECT_TRUE(ListLotPersons().empty());
  EXPECT_EQ(SelectedPerson(), 0u);
}

// Every guarded copy that touched the unreadable pages, by the page it faulted on.
struct FaultCount {
  // first and end bound the unreadable range. Each copy that overlaps it counts once, filed under
  // the page of its first byte inside the range.
  uint32_t first = 0;
  uint32_t end = 0;
  std::map<uint32_t, int> per_page;
  int copies = 0;
};
// A global, because the observer is a plain function pointer and can carry no state of its own.
inline FaultCount g_faults;

// The end is computed in 64 bits so that a copy near the top of the 32-bit space does not wrap.
// Copies wholly outside [first, end) are ignored. A copy that begins before first is filed under
// the first page: 16 bytes from pages - 4 count on page pages / 4096.
inline void CountFault(uint32_t address, size_t count) {
  const uint64_t last = static_cast<uint64_t>(address) + count;
  if (last <= g_faults.first || address >= g_faults.end) return;
  ++g_faults.copies;
  ++g_faults.per_page[std::max(address, g_faults.first) / 4096];
}

// The same damage as kBeginUnmapped. Here each of the four walks must find nothing and must touch
// every unreadable page exactly once, instead of faulting once per entry.
TEST_F(DamagedVectors, AnUnmappedVectorFaultsAtMostOncePerPagePerWalk) {
  Thing("Table");
  const uint32_t pages = Pages(21);
  Unreadable(pages, 21);
  objects_.SetObjectVector(pages + 8, pages + 8 + 4 * 20000);
  g_faults = FaultCount{};
  g_faults.first = pages;
  g_faults.end = pages + 21 * kPage;
  ASSERT_TRUE(ObserveFakeMemoryReads(&CountFault));
  // Captureless lambdas convert to plain function pointers, so every walk fits one table.
  // FindTutorialObject's pointer is cast so that "found nothing" also reads as 0.
  struct Walk {
    const char* what;
    size_t (*run)();
  } walks[] = {
      {"ListLotObjects", [] { return ListLotObjects().size(); }},
      {"ListLotObjectsAndPortals", [] { return ListLotObjectsAndPortals().size(); }},
      {"ListPlacedObjects", [] { return ListPlacedObjects().size(); }},
      {"FindTutorialObject", [] { return static_cast<size_t>(FindTutorialObject()); }},
  };
  for (const Walk& w : walks) {
    g_faults.per_page.clear();
    g_faults.copies = 0;
    EXPECT_EQ(w.run(), 0u) << w.what;
    // 80,000 bytes from 8 bytes into the first page lie on 20 pages.
    EXPECT_EQ(g_faults.copies, 20) << w.what;
    for (const auto& [page, copies] : g_faults.per_page) EXPECT_EQ(copies, 1) << w.what << " page " << page;
  }
  ObserveFakeMemoryReads(nullptr);
}

// With the module gone, every reader answers empty or 0. The pending help tip is neither reported
// nor shown, even though it was set before the module was removed.
TEST_F(ObjectLists, NoModuleMeansEmptyListsAndNeutralAnswers) {
  Thing("Table");
  Person("Sim", 0x02);
  objects_.SetHelpTip(1);
  objects_.RemoveModule();
  EXPECT_EQ(FindObjectModule(), 0u);
  EXPECT_TRUE(ListLotObjects().empty());
  EXPECT_TRUE(ListPlacedObjects().empty());
  EXPECT_TRUE(ListLotPersons().empty());
  EXPECT_EQ(SelectedPerson(), 0u);
  EXPECT_EQ(ObjectById(1), 0u);
  EXPECT_FALSE(HelpTipPending());
  EXPECT_FALSE(ShowPendingHelpTip());
  EXPECT_EQ(objects_.help_tip_calls(), 0);
  EXPECT_EQ(LotObjectsFingerprint(), 0u);
}

TEST_F(ObjectLists, AModuleOfAnotherClassIsNone) {
  // The module's first word is given the object class's vtable, so the class test no longer
  // recognises it as the module.
  game_.WriteU32(objects_.module(), objects_.object_class.vtable);
  EXPECT_EQ(FindObjectModule(), 0u);
}

// Id n is vector element n - 1. Ids 0 and -1 fall before the vector and 3 falls past its end.
// INT32_MIN checks that the lowest id yields 0 like any other id out of range, rather than some
// element.
TEST_F(ObjectLists, ObjectByIdIsElementIdMinusOne) {
  const uint32_t first = Thing("A");
  const uint32_t second = Thing("B");
  struct Case {
    int32_t id;
    uint32_t expected;
  } cases[] = {{1, first}, {2, second}, {0, 0}, {-1, 0}, {3, 0}, {INT32_MIN, 0}};
  for (const Case& c : cases) EXPECT_EQ(ObjectById(c.id), c.expected) << c.id;
}

// ---- persons ----

using Persons = ObjectsTest;

// Kind flag 0x02 gives 3 even with 0x04 also set; 0x04 alone gives 2. With no flags, ages 1 to 17
// give 1 (child), while 18, 0 and an unreadable age all give 0 (adult).
TEST_F(Persons, KindComesFromKindFlagsThenAge) {
  struct Case {
    uint16_t kind_flags;
    int32_t age;  // -1: unreadable
    int32_t expected;
  } cases[] = {
      {0x02, 10, 3}, {0x06, 40, 3}, {0x04, 10, 2}, {0, 17, 1}, {0, 1, 1}, {0, 18, 0}, {0, 0, 0}, {0, -1, 0},
  };
  for (const Case& c : cases) {
    const uint32_t person = Person("Sim", 0, c.age, c.kind_flags);
    EXPECT_EQ(PersonKind(person), c.expected) << "flags " << c.kind_flags << " age " << c.age;
  }
}

// A has only 0x01. B and C both carry 0x02, and B comes first, so B is selected; its 0x08 plays no
// part.
TEST_F(Persons, SelectedIsTheFirstWithTheSelectionBit) {
  Person("A", 0x01);
  const uint32_t b = Person("B", 0x02 | 0x08);
  Person("C", 0x02);
  EXPECT_EQ(SelectedPerson(), b);
}

// Person 3 is unplaced and persons 64 and 65 lie past the 64-entry cap, which leaves 63 expected,
// in vector order.
TEST_F(Persons, OnlyPlacedPersonsOfTheFirstSixtyFourAreListed) {
  std::vector<uint32_t> expected;
  for (int i = 0; i < 66; ++i) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPerson;
    spec.definition = objects_.Definition({"Sim", 0, {}});
    spec.placed = i != 3;
    const uint32_t person = objects_.Add(spec);
    if (i != 3 && i < 64) expected.push_back(person);
  }
  EXPECT_EQ(ListLotPersons(), expected);
}

// The only selected person is the 65th, beyond the cap, so no one is selected.
TEST_F(Persons, NoSelectionBeyondTheSixtyFourth) {
  for (int i = 0; i < 64; ++i) Person("Sim");
  Person("Late", 0x02);
  EXPECT_EQ(SelectedPerson(), 0u);
}

// ---- object flags and parts ----

using ObjectFlags = ObjectsTest;

// Word 8 decides both answers. 0x10 and 0x30 are doors, but 0x14 carries 0x10 too and is not, so
// bit 0x04 rules a door out. The 0x1C test takes any of 0x04, 0x08 or 0x10, so 0x20 alone fails
// it.
TEST_F(ObjectFlags, DoorsWindowsAndStandOnFlags) {
  struct Case {
    int16_t word8;
    bool door;
    bool flags_1c;
  } cases[] = {{0x10, true, true}, {0x14, false, true}, {0x30, true, true}, {0x04, false, true}, {0x20, false, false},
               {0, false, false}};
  for (const Case& c : cases) {
    const uint32_t object = Thing("Door");
    objects_.SetData(object, 8, c.word8);
    EXPECT_EQ(IsDoor(object), c.door) << c.word8;
    EXPECT_EQ(TestObjectFlags1C(object), c.flags_1c) << c.word8;
  }
}

// Dirt is data word 39 and must exceed 400 (400 itself is clean). Bit 0x20 of word 8 keeps even
// 401 clean.
TEST_F(ObjectFlags, DirtAboveFourHundredUnlessNeverDirty) {
  struct Case {
    int16_t dirt;
    int16_t word8;
    bool dirty;
  } cases[] = {{401, 0x20, false}, {401, 0, true}, {400, 0, false}, {-5, 0, false}};
  for (const Case& c : cases) {
    const uint32_t object = Thing("Sink");
    objects_.SetData(object, 39, c.dirt);
    objects_.SetData(object, 8, c.word8);
    EXPECT_EQ(IsObjectDirty(object), c.dirty) << c.dirt << " " << c.word8;
  }
}

// The lead and two loose parts are chained into one footprint. A 1 in data word 15 of the second
// part breaks the whole object, and dirt of 500 on the third makes it dirty. The maximum over
// parts is 500 although the lead holds -100, and word 20, zero everywhere, yields 0.
TEST_F(ObjectFlags, AMultiTileObjectIsBrokenOrDirtyByAnyPart) {
  FakeObjectSpec spec;
  spec.kind = FakeObjectKind::kMultiTile;
  spec.definition = objects_.Definition({"Bed", 0, {{kKind, 4}}});
  const uint32_t lead = objects_.Add(spec);
  const uint32_t second = objects_.NewLoose(spec);
  const uint32_t third = objects_.NewLoose(spec);
  objects_.ChainParts(lead, {lead, second, third});
  EXPECT_EQ(ObjectFootprint(lead), (std::vector<uint32_t>{lead, second, third}));
  EXPECT_FALSE(IsObjectBroken(lead));
  objects_.SetData(second, 15, 1);
  EXPECT_TRUE(IsObjectBroken(lead));
  objects_.SetData(third, 39, 500);
  EXPECT_TRUE(IsObjectDirty(lead));
  objects_.SetData(lead, 39, -100);
  EXPECT_EQ(MaxFootprintDataWord(lead, 39), 500);
  EXPECT_EQ(MaxFootprintDataWord(lead, 20), 0);
}

// A plain object is its own footprint; the module, not being a cXObject, and a null pointer both
// give an empty one.
TEST_F(ObjectFlags, FootprintsOfOnePartLeadByPartFirstAndCapped) {
  const uint32_t single = Thing("Chair");
  EXPECT_EQ(ObjectFootprint(single), std::vector<uint32_t>{single});
  EXPECT_TRUE(ObjectFootprint(objects_.module()).empty());
  EXPECT_TRUE(ObjectFootprint(0).empty());

  FakeObjectSpec spec;
  spec.kind = FakeObjectKind::kMultiTile;
  spec.definition = objects_.Definition({"Counter", 0, {{kKind, 4}}});
  const uint32_t lead = objects_.Add(spec);
  const uint32_t first = objects_.NewLoose(spec);
  // The chain lists first before the lead, and the footprint follows that chain order rather than
  // starting at the object asked about.
  objects_.ChainParts(lead, {first, lead});
  EXPECT_EQ(ObjectFootprint(lead), (std::vector<uint32_t>{first, lead}));

  // A chain that leads back into itself stops at 64 parts.
  game_.WriteU32(lead + 400, first);
  EXPECT_EQ(ObjectFootprint(lead).size(), 64u);
}

// Data word 1 holds 13 and the facing reads 5, 8 less. Word 2's -2 comes back as the unsigned
// 0xFFFE. ObjectAttribute returns the word signed, so 0x8004 comes back negative, while
// DefinitionAttribute returns it unsigned. Null inputs give 0 throughout.
TEST_F(ObjectFlags, DataWordsFacingRestsOnAndAttributes) {
  const uint32_t object = Thing("Plate", 1, 1, {{kFunctionFlags, 0x8004}, {kRoomFlags, 0x01}});
  objects_.SetData(object, 1, 13);
  objects_.SetData(object, 2, -2);
  EXPECT_EQ(ObjectFacing(object), 5);
  EXPECT_EQ(ObjectDataWord2(object), 0xFFFE);
  EXPECT_EQ(ObjectAttribute(object, kFunctionFlags), static_cast<int16_t>(0x8004));
  // The object's definition pointer is read from offset 288, as it is throughout these tests.
  const uint32_t definition = game_.ReadU32(object + 288);
  EXPECT_EQ(DefinitionAttribute(definition, kFunctionFlags), 0x8004);
  EXPECT_EQ(DefinitionAttribute(0, kFunctionFlags), 0);
  EXPECT_EQ(ObjectFacing(0), 0);
  EXPECT_EQ(ObjectDataWord2(0), 0);
  EXPECT_EQ(ObjectAttribute(0, kKind), 0);
  // The key's type is the definition's source. Thing sets no group word, so the group key is 0.
  const struct CatalogKey key = CatalogKey(object);
  EXPECT_EQ(key.type_key, objects_.SourceOf(definition));
  EXPECT_EQ(key.group_key, 0);
}

// The part's own definition has no words 39 or 40, yet the record carries 0x04 and 0x02: those
// come from the catalogue product that shares its source and group 6.
TEST_F(ObjectFlags, PartsTakeTheFunctionFlagsOfTheirProduct) {
  const uint32_t source = game_.Alloc(16);
  const uint32_t product_definition =
      objects_.Definition({"Bed product", source, {{kGroup, 6}, {kFunctionFlags, 0x04}, {kRoomFlags, 0x02}}});
  objects_.AddProduct("Cheap Bed", product_definition);
  FakeObjectSpec spec;
  spec.definition = objects_.Definition({"Bed part", source, {{kKind, 4}, {kGroup, 6}}});
  const ObjectInfo info = Info(objects_.Add(spec));
  EXPECT_EQ(info.function_flags, 0x04);
  EXPECT_EQ(info.room_flags, 0x02);
}

// ---- help tip, tutorial and the fingerprint ----

using ObjectCaches = ObjectsTest;

// Showing the tip makes exactly one game call. Once the signature verdicts are forgotten, showing
// is refused and the call count stays at 1.
TEST_F(ObjectCaches, HelpTipPendingAndShown) {
  EXPECT_FALSE(HelpTipPending());
  objects_.SetHelpTip(3);
  EXPECT_TRUE(HelpTipPending());
  EXPECT_TRUE(ShowPendingHelpTip());
  EXPECT_EQ(objects_.help_tip_calls(), 1);
  ForgetSignatureVerdicts();
  EXPECT_FALSE(ShowPendingHelpTip());
  EXPECT_EQ(objects_.help_tip_calls(), 1);
}

// The first answer, false at 5000 ms, is held. At 5999 the new Tutorial object is still unseen; at
// 6000, a full 1000 ms later, it is seen. "Tutorials" does not match, so FindTutorialObject
// returns the first object.
TEST_F(ObjectCaches, TutorialPresenceIsHeldForOneSecondOrUntilTheModuleChanges) {
  SetClockForTests(5000);
  EXPECT_FALSE(TutorialObjectPresent());
  const uint32_t tutorial = Thing("Tutorial");
  Thing("Tutorials");
  EXPECT_EQ(FindTutorialObject(), tutorial);
  SetClockForTests(5999);
  EXPECT_FALSE(TutorialObjectPresent());
  SetClockForTests(6000);
  EXPECT_TRUE(TutorialObjectPresent());
  // Clearing the tutorial's entry goes unnoticed while the answer is held. Replacing the module
  // forces a fresh evaluation at once, and that evaluation answers false.
  game_.WriteU32(objects_.object_vector(), 0);
  EXPECT_TRUE(TutorialObjectPresent());
  objects_.ReplaceModule();
  EXPECT_FALSE(TutorialObjectPresent());
}

class Fingerprint : public ObjectsTest {
 protected:
  uint32_t Saleable(const std::string& name, int32_t tile_x, int32_t tile_y, int32_t value = 100) {
    const uint32_t object = Thing(name, tile_x, tile_y);
    objects_.SetSaleValue(object, value);
    return object;
  }
  // The FNV offset basis and prime, applied to whole 32-bit words rather than bytes. OR-ing in 1
  // means the hash is never 0, which leaves 0 free to mean "nothing saleable".
  static uint32_t Fnv(const std::vector<int32_t>& words) {
    uint32_t h = 2166136261u;
    for (int32_t w : words) h = (h ^ static_cast<uint32_t>(w)) * 16777619u;
    return h | 1u;
  }
};

// Persons never count, even one with a sale value of 500. A value of 0 or a negative value makes a
// thing unsaleable, so nothing is left to mix.
TEST_F(Fingerprint, SimsAndWorthlessThingsGiveZero) {
  SetClockForTests(1000);
  Person("Sim");
  objects_.SetSaleValue(Person("Sim 2"), 500);  // a person never counts
  Saleable("Rubbish", 2, 2, 0);
  Saleable("Debt", 3, 3, -5);
  EXPECT_EQ(LotObjectsFingerprint(), 0u);
}

TEST_F(Fingerprint, MixesIdTileAndLevelOfSaleableThings) {
  SetClockForTests(1000);
  Person("Sim");
  Saleable("Chair", 4, 6);
  // The Sim takes id 1 and the chair id 2. Its centre x 72 and y 104 reduce to tile 4,6, and the
  // default level is 1, so the words are 2, 4, 6, 1.
  EXPECT_EQ(LotObjectsFingerprint(), Fnv({2, 4, 6, 1}));
}

// Things are added on tiles 0 to 12 of row 1. Moving the 13th leaves the value alone, so only the
// first twelve are mixed; moving the 6th changes it. Each read steps the clock 1000 ms, past the
// 500 ms hold.
TEST_F(Fingerprint, AMovedThingChangesItAndAThirteenthDoesNot) {
  SetClockForTests(1000);
  std::vector<uint32_t> things;
  for (int i = 0; i < 13; ++i) things.push_back(Saleable("Thing", i, 1));
  const uint32_t first = LotObjectsFingerprint();
  EXPECT_NE(first, 0u);
  objects_.SetPlacement(things[12], 20, 20, 1);
  SetClockForTests(2000);
  EXPECT_EQ(LotObjectsFingerprint(), first);
  objects_.SetPlacement(things[5], 20, 20, 1);
  SetClockForTests(3000);
  EXPECT_NE(LotObjectsFingerprint(), first);
}

// The thing with id 9 was added first, but id 4 is mixed first. Id 4 has x 32, so tile 2; id 9 has
// x 16, so tile 1; both have y 0 and level 1.
TEST_F(Fingerprint, ObjectsAreTakenInIdOrder) {
  SetClockForTests(1000);
  FakeObjectSpec spec;
  spec.definition = objects_.Definition({"Later", 0, {{kKind, 4}}});
  spec.id = 9;
  spec.x = 16;
  objects_.SetSaleValue(objects_.Add(spec), 10);
  spec.id = 4;
  spec.x = 32;
  objects_.SetSaleValue(objects_.Add(spec), 10);
  EXPECT_EQ(LotObjectsFingerprint(), Fnv({4, 2, 0, 1, 9, 1, 0, 1}));
}

// The value taken at 10000 ms still holds at 10499. At 10500 a new value is computed, and it shows
// the move.
TEST_F(Fingerprint, HeldFor500MsAndEmptiedWithoutAModule) {
  SetClockForTests(10000);
  const uint32_t chair = Saleable("Chair", 1, 1);
  const uint32_t first = LotObjectsFingerprint();
  objects_.SetPlacement(chair, 2, 2, 1);
  SetClockForTests(10499);
  EXPECT_EQ(LotObjectsFingerprint(), first);
  SetClockForTests(10500);
  const uint32_t moved = LotObjectsFingerprint();
  EXPECT_NE(moved, first);

  // Without a module the value is 0, and the held value is dropped along with it.
  objects_.RemoveModule();
  EXPECT_EQ(LotObjectsFingerprint(), 0u);
  // The cache was emptied: with the module back and the thing moved, the new value
  // comes at once, within 500 ms of the last computation.
  game_.WriteU32(game_.ReadU32(game_.ReadU32(FakeGame::Rebase(0xA67044))) + 20, objects_.module());
  objects_.SetPlacement(chair, 1, 1, 1);
  EXPECT_EQ(LotObjectsFingerprint(), first);
}

// A zero result is not held: the same clock reading gives a new, non-zero value as soon as the
// chair gains a sale value.
TEST_F(Fingerprint, ZeroIsComputedAgainEveryTime) {
  SetClockForTests(1000);
  const uint32_t chair = Saleable("Chair", 1, 1, 0);
  EXPECT_EQ(LotObjectsFingerprint(), 0u);
  objects_.SetSaleValue(chair, 50);
  EXPECT_NE(LotObjectsFingerprint(), 0u);
}

// ---- the house services' sale value and move tool, through the table's defaults ----

class HouseServices : public ObjectsTest {
 protected:
  // Both go through the model's neighbour table with its default entries, so these tests exercise
  // the table's own paths.
  static int32_t ObjectSaleValue(uint32_t object) { return GameModelNeighbours().object_sale_value(object); }
  static bool IsMoveToolActive() { return GameModelNeighbours().is_move_tool_active(); }
};

// The game is called only for the chair. The module, being of another class, and a null pointer
// both give 0 without a call, hence one call in all. With the verdicts forgotten, the answer is 0
// with no call; with the verdicts restored but the game function faulting, it is 0 as well.
TEST_F(HouseServices, SaleValueOnlyOfObjectsThroughAMatchedRow) {
  const uint32_t chair = Thing("Chair");
  objects_.SetSaleValue(chair, 250);
  objects_.SetSaleValue(objects_.module(), 9);
  EXPECT_EQ(ObjectSaleValue(chair), 250);
  EXPECT_EQ(ObjectSaleValue(objects_.module()), 0);
  EXPECT_EQ(ObjectSaleValue(0), 0);
  EXPECT_EQ(objects_.sale_calls(), 1);
  ForgetSignatureVerdicts();
  EXPECT_EQ(ObjectSaleValue(chair), 0);
  EXPECT_EQ(objects_.sale_calls(), 1);
  CheckSignatures(kFakeImageBase);
  game_.OnGameCall(0x53ADC0, [](const GameCall&) -> uint32_t { FakeGame::Fault(); });
  EXPECT_EQ(ObjectSaleValue(chair), 0);
}

// The answer depends only on the current tool's class: the move tool's class answers true, the
// picker's false, and a pointer that cannot be read false.
TEST_F(HouseServices, MoveToolIsTheCurrentToolsClass) {
  EXPECT_FALSE(IsMoveToolActive());
  objects_.SetCurrentTool(objects_.NewTool(objects_.move_tool_class));
  EXPECT_TRUE(IsMoveToolActive());
  objects_.SetCurrentTool(objects_.NewTool(objects_.picker_class));
  EXPECT_FALSE(IsMoveToolActive());
  objects_.SetCurrentTool(0x12345);  // unreadable
  EXPECT_FALSE(IsMoveToolActive());
}

// ---- the catalogue ----

class Catalogue : public ObjectsTest {
 protected:
  // A product definition that carries only a group word, for building catalogue entries under a
  // given source.
  uint32_t ProductDefinition(uint32_t source, uint16_t group) {
    return objects_.Definition({"product", source, {{kGroup, group}}});
  }
  static std::string NameOf(const std::optional<CatalogEntry>& entry) { return entry ? entry->name : "(none)"; }
  static struct CatalogKey Key(uint32_t type, uint16_t group) {
    struct CatalogKey key;
    key.type_key = type;
    key.group_key = group;
    return key;
  }
};

// Source k holds three products, under groups 0, 5 and 5 again. A lookup of {k,5} gives the first
// added, "Five"; {k,0} and {k,9} give nothing. The source with one product answers for any group.
// Names that are empty or begin with '*' are never entries, and neither is type 0.
TEST_F(Catalogue, LookupsByTypeAndGroup) {
  const uint32_t k = game_.Alloc(16);
  const uint32_t single = game_.Alloc(16);
  const uint32_t starred = game_.Alloc(16);
  objects_.AddProduct("Zero", ProductDefinition(k, 0));
  const uint32_t five_definition = ProductDefinition(k, 5);
  objects_.AddProduct("Five", five_definition);
  objects_.AddProduct("Five again", ProductDefinition(k, 5));
  objects_.AddProduct("Only", ProductDefinition(single, 3));
  objects_.AddProduct("*Hidden", ProductDefinition(starred, 0));
  objects_.AddProduct("", ProductDefinition(starred, 0));
  objects_.AddProduct("No type", ProductDefinition(0, 0));
  struct Case {
    uint32_t type;
    uint16_t group;
    const char* expected;
  } cases[] = {
      {k, 5, "Five"},   {k, 0, "(none)"},          {k, 9, "(none)"},      {single, 0, "Only"},
      {single, 3, "Only"}, {single, 8, "Only"},    {starred, 0, "(none)"}, {0, 0, "(none)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameOf(CatalogName(Key(c.type, c.group))), c.expected) << c.type << "," << c.group;
  const std::optional<CatalogEntry> five = CatalogName(Key(k, 5));
  ASSERT_TRUE(five.has_value());
  // The entry's attributes are the product definition's word at offset 96.
  EXPECT_EQ(five->attributes, game_.ReadU32(five_definition + 96));
}

// With no catalogue there is no answer. One product makes "Chair" appear, and giving the catalogue
// a foreign class makes every lookup answer none.
TEST_F(Catalogue, NoCatalogueOrAnotherClassAnswersNone) {
  const uint32_t k = game_.Alloc(16);
  EXPECT_FALSE(CatalogName(Key(k, 0)).has_value());
  objects_.AddProduct("Chair", ProductDefinition(k, 0));
  EXPECT_EQ(NameOf(CatalogName(Key(k, 0))), "Chair");
  objects_.MakeCatalogForeign();
  EXPECT_FALSE(CatalogName(Key(k, 0)).has_value());
}

// The maps are built once per catalogue object, so a later rename goes unseen until a new
// catalogue object replaces the old one.
TEST_F(Catalogue, TheMapsAreBuiltOncePerCatalogueObject) {
  const uint32_t k = game_.Alloc(16);
  const uint32_t product = objects_.AddProduct("Chair", ProductDefinition(k, 0));
  EXPECT_EQ(NameOf(CatalogName(Key(k, 0))), "Chair");
  objects_.RenameProduct(product, "Armchair");
  EXPECT_EQ(NameOf(CatalogName(Key(k, 0))), "Chair");
  objects_.ReplaceCatalog();
  EXPECT_EQ(NameOf(CatalogName(Key(k, 0))), "Armchair");
}

// Writing k into the part's definition's first word makes k its source. Together with group 4,
// that picks "Table, long" rather than the group 2 product.
TEST_F(Catalogue, EntriesOfObjectsComeThroughTheirKey) {
  const uint32_t k = game_.Alloc(16);
  objects_.AddProduct("Table", ProductDefinition(k, 2));
  objects_.AddProduct("Table, long", ProductDefinition(k, 4));
  const uint32_t object = Thing("Table part", 1, 1, {{kGroup, 4}});
  game_.WriteU32(game_.ReadU32(object + 288), k);
  EXPECT_EQ(NameOf(CatalogEntryOfObject(object)), "Table, long");
}

// ---- names ----

using Names = ObjectsTest;

// The 70-byte name comes back as its first 63 bytes. A null definition and the unreadable address
// 0x20 both give an empty name.
TEST_F(Names, DefinitionNamesAreCutAt63Bytes) {
  const std::string long_name(70, 'n');
  const uint32_t object = Thing(long_name);
  EXPECT_EQ(ObjectDefinitionName(Info(object)), long_name.substr(0, 63));
  EXPECT_EQ(DefinitionNameOrEmpty(0), "");
  EXPECT_EQ(ReadDefinitionName(0x20), "");
}

// The name, with its NUL, ends 10 bytes before the unreadable page, so a fixed 63-byte read would
// fault. The reader must stop at the NUL instead.
TEST_F(Names, ANameBeforeAnUnreadablePageIsKeptWhole) {
  // A page of its own followed by one that cannot be read.
  const uint32_t block = game_.Alloc(3 * 4096);
  const uint32_t page = (block + 4095) & ~4095u;
  game_.Protect(page + 4096, 4096, PageAccess::kNone);
  const std::string name = "Chair - Dining";
  // Its NUL lies 10 bytes before the unreadable page: a 63-byte read would fault.
  const uint32_t text = page + 4096 - 10 - static_cast<uint32_t>(name.size() + 1);
  game_.Write(text, name.c_str(), name.size() + 1);
  const uint32_t definition = objects_.Definition({"x", 0, {}});
  game_.WriteU32(definition + 24, text);
  EXPECT_EQ(ReadDefinitionName(definition), name);
  // Without its NUL the name runs into the page: what came before it is kept.
  const uint32_t cut = page + 4096 - 5;
  game_.Write(cut, "Sofa!", 5);
  game_.WriteU32(definition + 24, cut);
  EXPECT_EQ(ReadDefinitionName(definition), "Sofa!");
  game_.Protect(page + 4096, 4096, PageAccess::kReadWrite);
}

// The order of preference traced here: a neighbour name from the table hook (id 7 gives "Bella");
// otherwise the first string of the catalogue set ("Visitor"); a '*' string gives an empty name;
// with no set, the catalogue product of the definition's source gives "Oak Table".
TEST_F(Names, GameNamesOfSimsAndThings) {
  GameModelNeighbours().neighbor_name_cached = [](int32_t id) {
    return id == 7 ? std::string("Bella") : std::string();
  };
  const uint32_t named = Person("Person");
  objects_.SetNeighborId(named, 7);
  EXPECT_EQ(ObjectGameName(Info(named)), "Bella");

  FakeObjectSpec spec;
  spec.kind = FakeObjectKind::kPerson;
  spec.definition = objects_.Definition({"Person", 0, {{kKind, 2}, {kCtss, 140}}});
  const uint32_t unnamed = objects_.Add(spec);
  objects_.SetStrings(spec.definition, 140, kCtssTag, {"Visitor", "A guest"});
  EXPECT_EQ(ObjectGameName(Info(unnamed)), "Visitor");

  const uint32_t tree = Thing("Tree", 2, 2, {{kCtss, 150}});
  objects_.SetStrings(game_.ReadU32(tree + 288), 150, kCtssTag, {"*Tree"});
  EXPECT_EQ(ObjectGameName(Info(tree)), "");

  const uint32_t k = game_.Alloc(16);
  objects_.AddProduct("Oak Table", objects_.Definition({"p", k, {}}));
  const uint32_t table = Thing("Table");
  game_.WriteU32(game_.ReadU32(table + 288), k);
  EXPECT_EQ(ObjectGameName(Info(table)), "Oak Table");
}

// Once read, a name stays cached, and a changed string set is neither read again nor constructed
// again. Replacing the object module drops the cache, and the new string is read.
TEST_F(Names, TheNameCacheLivesWithTheObjectModule) {
  const uint32_t chair = Thing("Chair", 1, 1, {{kCtss, 140}});
  const uint32_t definition = game_.ReadU32(chair + 288);
  objects_.SetStrings(definition, 140, kCtssTag, {"Dining Chair"});
  EXPECT_EQ(ObjectGameName(Info(chair)), "Dining Chair");
  const int constructs = objects_.constructs();
  objects_.SetStrings(definition, 140, kCtssTag, {"Kitchen Chair"});
  EXPECT_EQ(ObjectGameName(Info(chair)), "Dining Chair");
  EXPECT_EQ(objects_.constructs(), constructs);
  objects_.ReplaceModule();
  EXPECT_EQ(ObjectGameName(Info(chair)), "Kitchen Chair");
}

// Set 200 of three strings succeeds: body takes the text after '=' in "key=v", and head is
// overwritten with an empty string. A set of one string fails, and so does a chair.
TEST_F(Names, PersonLookNamesFromSet200) {
  const uint32_t sim = Person("Person");
  objects_.SetStrings(game_.ReadU32(sim + 288), 200, kStr, {"skin=dark", "key=v", "x"});
  std::string head = "old";
  std::string body = "old";
  EXPECT_TRUE(PersonLookNames(sim, head, body));
  EXPECT_EQ(body, "v");
  EXPECT_EQ(head, "");
  objects_.SetStrings(game_.ReadU32(sim + 288), 200, kStr, {"a=b"});
  EXPECT_FALSE(PersonLookNames(sim, head, body));
  EXPECT_FALSE(PersonLookNames(Thing("Chair"), head, body));
}

// Only a person whose definition name is exactly "NPC Thief" gets the first string of set 305. A
// longer name fails, and so does a thing with the same name.
TEST_F(Names, OnlyTheThiefHasAStringName) {
  const uint32_t thief = Person("NPC Thief");
  const uint32_t other = Person("NPC Thief 2");
  const uint32_t chair = Thing("NPC Thief");
  for (uint32_t object : {thief, other, chair})
    objects_.SetStrings(game_.ReadU32(object + 288), 305, kStr, {"Burglar", "Robber"});
  EXPECT_EQ(PersonStringName(thief), "Burglar");
  EXPECT_EQ(PersonStringName(other), "");
  EXPECT_EQ(PersonStringName(chair), "");
}

// Strings come from the object's definition in set order. The module, not being a cXObject, gives
// none.
TEST_F(Names, ObjectStringsAndTutorialTexts) {
  const uint32_t chair = Thing("Chair");
  objects_.SetStrings(game_.ReadU32(chair + 288), 3, kStr, {"one", "two"});
  EXPECT_EQ(ObjectStrings(chair, 3), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(ObjectStrings(objects_.module(), 3).empty());

  EXPECT_TRUE(TutorialTexts().empty());
  const uint32_t tutorial = Thing("Tutorial");
  const uint32_t definition = game_.ReadU32(tutorial + 288);
  objects_.SetStrings(definition, 301, kStr, {"Welcome", "Click"});
  EXPECT_EQ(TutorialTexts(), (std::vector<std::string>{"Welcome", "Click"}));
  // The tutorial texts are cached: the changed set stays unseen while the tutorial object remains.
  // With the object gone from entry 1, the texts are empty, and once it returns they are read
  // afresh.
  objects_.SetStrings(definition, 301, kStr, {"Changed"});
  EXPECT_EQ(TutorialTexts(), (std::vector<std::string>{"Welcome", "Click"}));
  game_.WriteU32(objects_.object_vector() + 4 * 1, 0);  // the tutorial object is gone
  EXPECT_TRUE(TutorialTexts().empty());
  game_.WriteU32(objects_.object_vector() + 4 * 1, tutorial);
  EXPECT_EQ(TutorialTexts(), std::vector<std::string>{"Changed"});
}

// ---- string sets ----

class StringSets : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    definition_ = objects_.Definition({"Chair", 0, {}});
  }
  uint32_t definition_ = 0;
};

// The empty middle string keeps its place. Reading under the wrong tag still constructs and
// destroys a set, so two reads give two of each.
TEST_F(StringSets, ReadInOrderAndDestroyed) {
  objects_.SetStrings(definition_, 12, kStr, {"a", "", "c"});
  EXPECT_EQ(StringSetStrings(definition_, 12, kStr), (std::vector<std::string>{"a", "", "c"}));
  EXPECT_TRUE(StringSetStrings(definition_, 12, kCtssTag).empty());
  EXPECT_EQ(objects_.constructs(), 2);
  EXPECT_EQ(objects_.destructs(), 2);
}

// Each failure still pairs one construct with one destroy. A non-zero load result gives nothing; a
// fault in the fourth Get keeps the three strings read before it; 1,001 strings stop at 1,000.
TEST_F(StringSets, FailuresStillDestroyTheSet) {
  struct Case {
    const char* what;
    uint32_t load_result;
    int fault_after;
    size_t strings;
    size_t expected;
  } cases[] = {
      {"Load answers non-zero", 1, -1, 5, 0},
      {"Get faults after 3 strings", 0, 3, 5, 3},
      {"1,001 strings", 0, -1, 1001, 1000},
  };
  for (const Case& c : cases) {
    const uint32_t definition = objects_.Definition({"Chair", 0, {}});
    std::vector<std::string> texts;
    for (size_t i = 0; i < c.strings; ++i) texts.push_back("s" + std::to_string(i));
    objects_.SetStrings(definition, 1, kStr, texts);
    objects_.SetLoadResult(c.load_result);
    objects_.FaultGetAfter(c.fault_after);
    const int constructs = objects_.constructs();
    const int destructs = objects_.destructs();
    const std::vector<std::string> read = StringSetStrings(definition, 1, kStr);
    ASSERT_EQ(read.size(), c.expected) << c.what;
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], texts[i]) << c.what;
    EXPECT_EQ(objects_.constructs() - constructs, 1) << c.what;
    EXPECT_EQ(objects_.destructs() - destructs, 1) << c.what;
  }
}

// Without a source (the definition's first word set to 0) or without a definition, no set is ever
// constructed.
TEST_F(StringSets, NothingIsCalledWithoutEveryRowOrASource) {
  objects_.SetStrings(definition_, 1, kStr, {"a"});
  game_.WriteU32(definition_, 0);
  EXPECT_TRUE(StringSetStrings(definition_, 1, kStr).empty());
  EXPECT_TRUE(StringSetStrings(0, 1, kStr).empty());
  EXPECT_EQ(objects_.constructs(), 0);

  game_.WriteU32(definition_, game_.Alloc(16));
  objects_.SetStrings(definition_, 1, kStr, {"a"});
  ForgetSignatureVerdicts();
  game_.WriteSignatures();
  // Overwriting the destructor's first byte makes its signature fail to match. The set is then
  // never constructed, because it could not be destroyed afterwards.
  for (const FakeSignature& s : FakeSignatures())
    if (s.name == "StringSet::~StringSet") game_.WriteU8(FakeGame::Rebase(s.game_address), 0xCC);
  CheckSignatures(kFakeImageBase);
  EXPECT_TRUE(StringSetStrings(definition_, 1, kStr).empty());
  EXPECT_EQ(objects_.constructs(), 0);
}

// A constructor that faults leaves no set behind, so none is destroyed.
TEST_F(StringSets, AFaultingConstructorIsNotDestroyed) {
  objects_.SetStrings(definition_, 1, kStr, {"a"});
  objects_.FaultConstruct(true);
  EXPECT_TRUE(StringSetStrings(definition_, 1, kStr).empty());
  EXPECT_EQ(objects_.destructs(), 0);
}

TEST_F(StringSets, LongStringsAreCutAt8192Bytes) {
  objects_.SetStrings(definition_, 1, kStr, {std::string(9000, 'x')});
  const std::vector<std::string> read = StringSetStrings(definition_, 1, kStr);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0], std::string(8192, 'x'));
}

// The first read stays silent. Once the kit writes byte 300 of the set object, the reader logs the
// overrun once and still returns the strings; a later read adds no second line.
TEST_F(StringSets, AGameObjectLargerThan256BytesIsLoggedOnce) {
  objects_.SetStrings(definition_, 1, kStr, {"a"});
  StringSetStrings(definition_, 1, kStr);
  EXPECT_TRUE(LogCapture::Snapshot().empty());
  objects_.WriteSetByte(300);
  EXPECT_EQ(StringSetStrings(definition_, 1, kStr), std::vector<std::string>{"a"});
  StringSetStrings(definition_, 1, kStr);
  ASSERT_EQ(LogCapture::Snapshot().size(), 1u);
  EXPECT_EQ(LogCapture::Snapshot()[0],
            "strings: the game's string set object is larger than 256 bytes (byte 300 written)");
}

// ---- interactions ----

class Interactions : public ObjectsTest {
 protected:
  // A chair whose definition points word 13 at set 131. The tree table entries pair flags with an
  // index into that set's names.
  ObjectInfo Chair(const std::vector<FakeInteraction>& entries, const std::vector<std::string>& names) {
    const uint32_t chair = Thing("Chair", 1, 1, {{kTtas, 131}});
    const uint32_t definition = game_.ReadU32(chair + 288);
    objects_.SetStrings(definition, 131, kTtasTag, names);
    objects_.SetTreeTable(definition, objects_.NewTreeTable(entries));
    return Info(chair);
  }
};

// Six entries yield five, because 0x80 hides its entry; the name "Hidden" on index 0 plays no
// part. 0x10 limits an entry to kind 0 and 0x40 to kind 1. No flags allows kinds 0 and 1, 0x200
// adds kind 2, and 0x400 adds kind 3. Kind 9 falls outside the filter and is always allowed.
TEST_F(Interactions, FlagsHideEntriesAndDecideWhoMayUseThem) {
  const ObjectInfo chair =
      Chair({{0x80, 0}, {0x10, 1}, {0x40, 2}, {0, 3}, {0x200, 0}, {0x400, 1}}, {"Hidden", "Sit", "Play", "Look"});
  std::vector<InteractionEntry> entries;
  ASSERT_TRUE(ReadInteractions(chair, entries));
  ASSERT_EQ(entries.size(), 5u);
  struct Case {
    const char* name;
    bool available[4];  // person kinds 0 to 3
  } cases[] = {
      {"Sit", {true, false, false, false}},
      {"Play", {false, true, false, false}},
      {"Look", {true, true, false, false}},
      {"Hidden", {true, true, true, false}},
      {"Sit", {true, true, false, true}},
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(entries[i].name, cases[i].name) << i;
    for (int kind = 0; kind < 4; ++kind)
      EXPECT_EQ(InteractionAvailable(kind, entries[i]), cases[i].available[kind]) << cases[i].name << " kind " << kind;
    EXPECT_TRUE(InteractionAvailable(9, entries[i]));
  }
}

// Index 2 lies past the two names and index -1 before them, and index 0 names an empty string, so
// only index 1, "Sit", is kept.
TEST_F(Interactions, NameIndexOutsideTheNamesDropsTheEntry) {
  const ObjectInfo chair = Chair({{0, 2}, {0, -1}, {0, 1}, {0, 0}}, {"", "Sit"});
  std::vector<InteractionEntry> entries;
  ASSERT_TRUE(ReadInteractions(chair, entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Sit");
}

// Up to 200 entries are accepted, and 201 or a negative count are refused. A zero count with a
// null array is an empty table and succeeds, while 2 entries with a null array fail. No table at
// all succeeds. Each case starts from two entries and must leave the output empty.
TEST_F(Interactions, DamagedOrMissingTables) {
  const ObjectInfo chair = Chair({}, {"Sit"});
  const uint32_t definition = game_.ReadU32(chair.object + 288);
  std::vector<InteractionEntry> entries(2);
  struct Case {
    const char* what;
    uint32_t table;
    bool result;
  } cases[] = {
      {"201 entries", objects_.NewRawTreeTable(201, game_.Alloc(4 * 201)), false},
      {"200 entries", objects_.NewRawTreeTable(200, game_.Alloc(4 * 200)), true},
      {"a negative count", objects_.NewRawTreeTable(-1, game_.Alloc(16)), false},
      {"0 entries, null array", objects_.NewRawTreeTable(0, 0), true},
      {"2 entries, null array", objects_.NewRawTreeTable(2, 0), false},
      {"no table", 0, true},
  };
  for (const Case& c : cases) {
    objects_.SetTreeTable(definition, c.table);
    entries.resize(2);
    EXPECT_EQ(ReadInteractions(chair, entries), c.result) << c.what;
    EXPECT_TRUE(entries.empty()) << c.what;
  }
  objects_.FaultTreeTable(true);
  EXPECT_FALSE(ReadInteractions(chair, entries));
  ObjectInfo none;
  EXPECT_FALSE(ReadInteractions(none, entries));
}

// ---- the live-mode picker ----

class Picker : public ObjectsTest {
 protected:
  // The top window hook returns 0x1234 so that the menu event's second word can be checked. Every
  // test starts with the picker as the current tool.
  void SetUp() override {
    ObjectsTest::SetUp();
    GameModelNeighbours().top_window = [] { return 0x1234u; };
    picker_ = objects_.NewTool(objects_.picker_class);
    objects_.SetCurrentTool(picker_);
  }
  uint32_t picker_ = 0;
};

// The build tool is refused before any call, and the log names its class.
TEST_F(Picker, AnotherToolIsNamedAndNotCalled) {
  objects_.SetCurrentTool(objects_.NewTool(objects_.build_tool_class));
  EXPECT_FALSE(LiveClick(100, 200, 0, 10, 10));
  EXPECT_TRUE(objects_.menu_calls().empty());
  EXPECT_TRUE(LogCapture::Has("live click: current tool is cNewWallTool, not the live mode picker"));
}

// A class with the picker's name but a different function in slot 30 is refused and logged. So is
// the real picker once its signature verdicts are forgotten.
TEST_F(Picker, AnUnexpectedSlotIsLoggedAndNotCalled) {
  const FakeClass other = game_.DefineClass({"cObjPickerTool", {"cTool"}, 40});
  game_.SetSlot(other, 30, game_.NewFunctionAddress());
  objects_.SetCurrentTool(game_.NewObject(other, 64));
  EXPECT_FALSE(LiveClick(100, 200, 0, 10, 10));
  EXPECT_TRUE(objects_.menu_calls().empty());
  EXPECT_TRUE(LogCapture::Contains("live click: unexpected picker slot 30 "));
  // The right slot with its row unmatched is refused the same way.
  LogCapture::Clear();
  objects_.SetCurrentTool(picker_);
  ForgetSignatureVerdicts();
  EXPECT_FALSE(LiveClick(100, 200, 0, 10, 10));
  EXPECT_TRUE(objects_.menu_calls().empty());
  EXPECT_TRUE(LogCapture::Contains("live click: unexpected picker slot 30 "));
}

// Traced from the cases: rotation 1 sends x,y to y,1023-x; rotation 2 to 1023-x,1023-y; rotation 3
// to 1023-y,x. So 923 is 1023 - 100 and 823 is 1023 - 200. A rotation of -1 acts as 3.
// RotateFromCamera must undo each rotation exactly.
TEST_F(Picker, PositionsAreRotatedForTheCamera) {
  FakeLot lot(game_, 32);
  struct Case {
    int32_t rotation_value;
    uint32_t a, b;
  } cases[] = {{0, 100, 200}, {1, 200, 923}, {2, 923, 823}, {3, 823, 100}, {-1, 823, 100}};
  for (const Case& c : cases) {
    lot.SetRotation(c.rotation_value);
    ASSERT_TRUE(WalkTo(100, 200, 5, 6)) << c.rotation_value;
    const FakeMenuCall& call = objects_.menu_calls().back();
    EXPECT_EQ(call.a, c.a) << c.rotation_value;
    EXPECT_EQ(call.b, c.b) << c.rotation_value;
    EXPECT_EQ(call.object_id, 0u);
    EXPECT_EQ(call.tool, picker_);
    const LotPoint back = RotateFromCamera(static_cast<int32_t>(c.a), static_cast<int32_t>(c.b));
    EXPECT_EQ(back.x, 100) << c.rotation_value;
    EXPECT_EQ(back.y, 200) << c.rotation_value;
  }
  // The tile in the log line is the point divided by 16: 100 gives 6 and 200 gives 12.
  EXPECT_TRUE(LogCapture::Has("walk to 100,200 (tile 6,12)"));
}

// Under rotation 1, the point 200,923 turns back into 100,200, which is tile 6,12. The Sim, the
// system object and the level 2 lamp are all passed over there. The chair is the first of the two
// remaining things in vector order, so the table is not returned.
TEST_F(Picker, ObjectAtPointFindsTheThingOnTheTile) {
  FakeLot lot(game_, 32);
  lot.SetRotation(1);
  // A Sim on the tile, a system object and a thing upstairs are passed over.
  objects_.Add([&] {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPerson;
    spec.definition = objects_.Definition({"Sim", 0, {}});
    spec.x = 100;
    spec.y = 200;
    return spec;
  }());
  Thing("ReserveTile", 6, 12);
  const uint32_t upstairs = Thing("Lamp", 6, 12);
  objects_.SetPlacement(upstairs, 6, 12, 2);
  const uint32_t chair = Thing("Chair", 6, 12);
  Thing("Table", 6, 12);
  int32_t tile_x = -1;
  int32_t tile_y = -1;
  EXPECT_EQ(ObjectAtPoint(200, 923, 1, tile_x, tile_y), chair);
  EXPECT_EQ(tile_x, 6);
  EXPECT_EQ(tile_y, 12);
  // The point 0,0 turns back into 1023,0, which is tile 63,0. The tile is reported even when
  // nothing stands on it.
  EXPECT_EQ(ObjectAtPoint(0, 0, 1, tile_x, tile_y), 0u);
  EXPECT_EQ(tile_x, 63);
  EXPECT_EQ(tile_y, 0);
}

// The chair's centre is 56,72, and its id is 1. The 48-byte event starts with the word 12, then
// the top window and a zero word. Next come y 384 and x 512 as 16-bit halves at 12 and 14. The
// remaining 32 bytes are zero.
TEST_F(Picker, TheMenuEventCarriesTheScreenPoint) {
  const ObjectInfo chair = Info(Thing("Chair", 3, 4));
  ASSERT_TRUE(OpenObjectMenu(chair, 512, 384));
  ASSERT_EQ(objects_.menu_calls().size(), 1u);
  const FakeMenuCall& call = objects_.menu_calls()[0];
  EXPECT_EQ(call.object_id, 1u);
  EXPECT_EQ(call.a, static_cast<uint32_t>(chair.x));
  EXPECT_EQ(call.b, static_cast<uint32_t>(chair.y));
  ASSERT_EQ(call.event.size(), 48u);
  uint32_t word = 0;
  std::memcpy(&word, call.event.data(), 4);
  EXPECT_EQ(word, 12u);
  std::memcpy(&word, call.event.data() + 4, 4);
  EXPECT_EQ(word, 0x1234u);
  std::memcpy(&word, call.event.data() + 8, 4);
  EXPECT_EQ(word, 0u);
  uint16_t half = 0;
  std::memcpy(&half, call.event.data() + 12, 2);
  EXPECT_EQ(half, 384);
  std::memcpy(&half, call.event.data() + 14, 2);
  EXPECT_EQ(half, 512);
  for (size_t i = 16; i < 48; ++i) EXPECT_EQ(call.event[i], 0) << i;
  EXPECT_TRUE(LogCapture::Has("interaction menu: opening for object 1"));
}

// A fault inside the menu call turns into a false result rather than escaping the caller.
TEST_F(Picker, AFaultInTheMenuCallIsAFailure) {
  game_.OnGameCall(0x621960, [](const GameCall&) -> uint32_t { FakeGame::Fault(); });
  EXPECT_FALSE(LiveClick(100, 200, 0, 10, 10));
}

// ---- neighbour ids ----

using NeighbourIds = ObjectsTest;

// The game's answer for a person is passed through as is. A null person, a faulting game call and
// forgotten verdicts all give -1.
TEST_F(NeighbourIds, FromTheGameOrMinusOne) {
  const uint32_t sim = Person("Sim");
  objects_.SetNeighborId(sim, 42);
  EXPECT_EQ(NeighborIdOfPerson(sim), 42);
  EXPECT_EQ(NeighborIdOfPerson(0), -1);
  game_.OnGameCall(0x43AAC0, [](const GameCall&) -> uint32_t { FakeGame::Fault(); });
  EXPECT_EQ(NeighborIdOfPerson(sim), -1);
  ForgetSignatureVerdicts();
  EXPECT_EQ(NeighborIdOfPerson(sim), -1);
}

}  // namespace object_cases
