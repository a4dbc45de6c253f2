/*
 * Finds the names a lot object has in the game by reading game memory directly: the definition's
 * internal name, a buy-catalogue product name, the first string of a catalogue string set, or a
 * Sim's neighbour name. The catalogue is read from the game's buy-catalogue panel into three maps
 * (exact type and group key, first entry per type, count per type), which LookUpCatalog consults
 * with a fall-back to a type's only product. ObjectGameName tries the neighbour name, then the
 * catalogue string set, then the catalogue maps, and caches the result per definition until the
 * object module changes. Tutorial texts are kept per tutorial definition, and
 * ClearObjectNameCaches empties all three caches.
 */
#include "mod/game/objects/object_names.h"

#include <algorithm>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/objects/object_calls.h"

namespace {

// Byte offsets into a cXObject and its ObjectDefinition, the same ones objects.cpp uses; attribute
// word 41 holds the id of the object's catalogue string set.
constexpr uint32_t kObjectDefinition = 288;
constexpr uint32_t kDefinitionSource = 0;
constexpr uint32_t kDefinitionName = 24;
constexpr uint32_t kDefinitionAttributes = 96;
constexpr int kAttrCatalogSet = 41;

// [[[0xA63570] +196] +112] is the buy catalogue.
constexpr uint32_t kInterfaceCatalogPanel = 196;
constexpr uint32_t kPanelCatalog = 112;
// The catalogue holds a vector of product pointers whose begin and end pointers sit at these
// offsets; a product holds its name string and its definition pointer at the next two offsets.
constexpr uint32_t kCatalogProductsBegin = 4;
constexpr uint32_t kCatalogProductsEnd = 8;
constexpr uint32_t kProductName = 4;
constexpr uint32_t kProductDefinition = 64;
constexpr uint32_t kProductGroupWord = 20;  // attribute word 10
// Caps the product walk so that a damaged end pointer cannot stretch it over an unbounded range.
constexpr uint32_t kMaxCatalogProducts = 20000;

// String set ids read by PersonStringName, PersonLookNames and TutorialTexts; within the look set,
// string 1 holds the body key and string 2 the head key, each after an '='.
constexpr uint32_t kThiefNameSet = 305;
constexpr uint32_t kLookSet = 200;
constexpr size_t kBodyLookString = 1;
constexpr size_t kHeadLookString = 2;
constexpr uint32_t kTutorialTextSet = 301;

// Texts of the tutorial object's set 301, kept for the definition they were read from.
struct TutorialTextCache {
  uint32_t definition = 0;
  std::vector<std::string> texts;
};

// File-wide caches; ClearObjectNameCaches replaces each of them whole.
CatalogNameCache g_catalog;
ObjectNameCache g_names;
TutorialTextCache g_tutorial_texts;

// The empty check comes first so that name[0] is always a valid read; a name the game starts with
// '*' is treated as absent everywhere here.
bool GameMarked(const std::string& name) { return !name.empty() && name[0] == '*'; }

uint32_t DefinitionOf(uint32_t object) { return ReadPointerOr(object + kObjectDefinition, 0); }

// Follows three pointers from the game's catalogue interface address; any zero link gives 0, which
// CatalogName treats as no catalogue open.
uint32_t CurrentCatalog() {
  const uint32_t interface = ReadPointerOr(GameAddress(kGameCatalogInterface), 0);
  if (interface == 0) return 0;
  const uint32_t panel = ReadPointerOr(interface + kInterfaceCatalogPanel, 0);
  if (panel == 0) return 0;
  return ReadPointerOr(panel + kPanelCatalog, 0);
}

// Rebuilds g_catalog from the catalogue's product vector. The catalogue address is recorded before
// anything is read, so an unreadable or empty vector still leaves empty maps that CatalogName
// keeps using until the catalogue object changes.
void BuildCatalogMaps(uint32_t catalog) {
  g_catalog = CatalogNameCache{};
  g_catalog.catalog = catalog;
  const uint32_t begin = ReadPointerOr(catalog + kCatalogProductsBegin, 0);
  const uint32_t end = ReadPointerOr(catalog + kCatalogProductsEnd, 0);
  if (begin == 0 || end < begin) return;
  // Each product is a 4-byte pointer: begin 0x1000 and end 0x1010 give 4 products, and the count
  // is capped at 20000.
  const uint32_t count = std::min((end - begin) / 4, kMaxCatalogProducts);
  GameVectorWalk walk;
  StartGamePointerWalk(walk, begin, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t product = GamePointerAt(walk, i);
    if (product == 0) continue;
    CatalogProductRecord record;
    record.name = ReadGameStringUtf8(product + kProductName);
    // Nameless and '*'-marked products are skipped before their definition is read;
    // AddCatalogProduct would reject them as well.
    if (record.name.empty() || GameMarked(record.name)) continue;
    const uint32_t definition = ReadPointerOr(product + kProductDefinition, 0);
    if (definition == 0) continue;
    record.type_key = static_cast<uint32_t>(ReadIntOr(definition + kDefinitionSource, 0));
    record.attributes = ReadPointerOr(definition + kDefinitionAttributes, 0);
    // The group key is attribute word 10 of the definition, the same word CatalogKey reads from a
    // placed object's own attributes, so product keys and object keys compare alike.
    if (record.attributes != 0) record.group_key = ReadInt16Or(record.attributes + kProductGroupWord, 0);
    AddCatalogProduct(g_catalog.maps, record);
  }
}

// Returns the text after the first '=' of strings[index]: "head=abc" gives "abc"; an index past
// the end, or a string without '=', gives empty.
std::string AfterEquals(const std::vector<std::string>& strings, size_t index) {
  if (index >= strings.size()) return {};
  const size_t equals = strings[index].find('=');
  return equals == std::string::npos ? std::string() : strings[index].substr(equals + 1);
}

}  // namespace

// Entries go in through emplace, which leaves an existing entry in place, so the first product of
// a key stays while the type count still grows for every product. Two products of type 5 with
// groups 1 and 2 give a count of 2 and both exact keys.
void AddCatalogProduct(CatalogMaps& maps, const CatalogProductRecord& product) {
  if (product.name.empty() || GameMarked(product.name) || product.type_key == 0) return;
  const CatalogEntry entry{product.name, product.attributes};
  struct CatalogKey key;
  key.type_key = product.type_key;
  key.group_key = product.group_key;
  maps.by_key.emplace(key, entry);
  maps.first_of_type.emplace(product.type_key, entry);
  ++maps.count_of_type[product.type_key];
}

// Continuing that example: (5, 1) finds its exact entry, while (5, 0) or (5, 9) fall through to
// the count check and get none, because type 5 has two entries; a type with a single product
// answers for any group.
std::optional<CatalogEntry> LookUpCatalog(const CatalogMaps& maps, const struct CatalogKey& key) {
  if (key.type_key == 0) return std::nullopt;
  if (key.group_key != 0) {
    const auto exact = maps.by_key.find(key);
    if (exact != maps.by_key.end()) return exact->second;
  }
  const auto count = maps.count_of_type.find(key.type_key);
  if (count != maps.count_of_type.end() && count->second == 1) {
    const auto first = maps.first_of_type.find(key.type_key);
    if (first != maps.first_of_type.end()) return first->second;
  }
  return std::nullopt;
}

std::string ReadDefinitionName(uint32_t definition) {
  const uint32_t name = ReadPointerOr(definition + kDefinitionName, 0);
  return CopyGameText(name, kMaxDefinitionNameBytes);
}

std::string DefinitionNameOrEmpty(uint32_t definition) {
  return definition == 0 ? std::string() : ReadDefinitionName(definition);
}

std::string ObjectDefinitionName(const ObjectInfo& info) { return DefinitionNameOrEmpty(DefinitionOf(info.object)); }

std::optional<CatalogEntry> CatalogName(const struct CatalogKey& key) {
  const uint32_t catalog = CurrentCatalog();
  // Only an object that passes the Catalog class test is read as a catalogue.
  if (catalog == 0 || !IsA(catalog, "Catalog")) return std::nullopt;
  if (key.type_key == 0) return std::nullopt;
  // Built once per catalogue object: the game's catalogue does not change under
  // the same object while it is open.
  if (catalog != g_catalog.catalog) BuildCatalogMaps(catalog);
  return LookUpCatalog(g_catalog.maps, key);
}

std::optional<CatalogEntry> CatalogEntryOfObject(uint32_t object) { return CatalogName(CatalogKey(object)); }

// Reads the set as a "CTSS" string set and converts only its first string from game text to UTF-8.
std::string FirstCatalogString(uint32_t definition, uint32_t set_id) {
  const std::vector<std::string> strings = StringSetStrings(definition, set_id, kStringSetCtss);
  return strings.empty() ? std::string() : GameTextToUtf8(strings.front());
}

// Strings of the object's "STR#" set, converted to UTF-8; empty for a null or non-cXObject
// address, or for an object without a definition.
std::vector<std::string> ObjectStrings(uint32_t object, uint32_t set_id) {
  std::vector<std::string> texts;
  if (object == 0 || !IsA(object, "cXObject")) return texts;
  const uint32_t definition = DefinitionOf(object);
  if (definition == 0) return texts;
  for (const std::string& text : StringSetStrings(definition, set_id, kStringSetStr))
    texts.push_back(GameTextToUtf8(text));
  return texts;
}

std::string ObjectGameName(const ObjectInfo& info) {
  // A Sim with a neighbour id answers with its neighbour name and never enters the cache; an empty
  // neighbour name falls through to the definition-based lookup.
  if (info.is_person) {
    const int32_t neighbor = NeighborIdOfPerson(info.object);
    if (neighbor >= 0) {
      std::string name = GameModelNeighbours().neighbor_name_cached(neighbor);
      if (!name.empty()) return name;
    }
  }
  const uint32_t definition = DefinitionOf(info.object);
  const uint32_t module = FindObjectModule();
  // Names are cached by definition address, which holds only under one object module, so a new
  // module empties the cache.
  if (module != g_names.module) {
    g_names.names.clear();
    g_names.module = module;
  }
  const auto cached = g_names.names.find(definition);
  if (cached != g_names.names.end()) return cached->second;

  std::string name;
  // The attribute word is signed; the cast to 16 bits unsigned keeps set ids above 32767 positive.
  const uint16_t set = static_cast<uint16_t>(ObjectAttribute(info.object, kAttrCatalogSet));
  if (set != 0) name = FirstCatalogString(definition, set);
  if (name.empty()) {
    const std::optional<CatalogEntry> entry = CatalogEntryOfObject(info.object);
    if (entry) name = entry->name;
  }
  // An empty result is cached as well, so a definition without a name is not looked up again under
  // the same module.
  if (GameMarked(name)) name.clear();
  g_names.names.emplace(definition, name);
  return name;
}

std::string PersonStringName(uint32_t object) {
  if (object == 0 || !IsA(object, "cXPerson")) return {};
  // Only a Sim whose definition is named exactly "NPC Thief" reads set 305.
  if (DefinitionNameOrEmpty(DefinitionOf(object)) != "NPC Thief") return {};
  const std::vector<std::string> strings = ObjectStrings(object, kThiefNameSet);
  return strings.empty() ? std::string() : strings.front();
}

bool PersonLookNames(uint32_t object, std::string& head_key, std::string& body_key) {
  head_key.clear();
  body_key.clear();
  if (object == 0 || !IsA(object, "cXPerson")) return false;
  const uint32_t definition = DefinitionOf(object);
  if (definition == 0) return false;
  // Both keys come from one read of the set, and the call succeeds when either key is found.
  const std::vector<std::string> strings = StringSetStrings(definition, kLookSet, kStringSetStr);
  head_key = AfterEquals(strings, kHeadLookString);
  body_key = AfterEquals(strings, kBodyLookString);
  return !head_key.empty() || !body_key.empty();
}

std::vector<std::string> TutorialTexts() {
  const uint32_t tutorial = FindTutorialObject();
  // With no tutorial object, the cache is reset so that a later tutorial reads its texts afresh.
  if (tutorial == 0) {
    g_tutorial_texts = TutorialTextCache{};
    return {};
  }
  const uint32_t definition = DefinitionOf(tutorial);
  // A definition of 0 never counts as cached, so the set is read again on every call while the
  // definition stays 0.
  if (definition != g_tutorial_texts.definition || g_tutorial_texts.definition == 0) {
    g_tutorial_texts.definition = definition;
    g_tutorial_texts.texts.clear();
    for (const std::string& text : StringSetStrings(definition, kTutorialTextSet, kStringSetStr))
      g_tutorial_texts.texts.push_back(GameTextToUtf8(text));
  }
  return g_tutorial_texts.texts;
}

void ClearObjectNameCaches() {
  g_catalog = CatalogNameCache{};
  g_names = ObjectNameCache{};
  g_tutorial_texts = TutorialTextCache{};
}
