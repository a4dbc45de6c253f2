// The names a lot object has in the game: its definition's internal name, the name
// the buy catalogue sells it under, the first string of its catalogue string set,
// a Sim's neighbour name; and the few other per-definition string lists the mod
// speaks (a visitor's name, a Sim's head and body keys, the tutorial's texts).
//
// Two caches: the catalogue maps, built once per catalogue object, and the game
// name per definition, kept while the object module stays the same. Nothing here
// logs; a name the game marks with a leading "*" counts as none.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "mod/game/objects/objects.h"

// The catalogue maps: (type key, group key) -> entry, ordered; type key -> its
// first entry; type key -> how many entries were counted for it.
struct CatalogMaps {
  std::map<struct CatalogKey, CatalogEntry> by_key;
  std::unordered_map<uint32_t, CatalogEntry> first_of_type;
  std::unordered_map<uint32_t, uint32_t> count_of_type;
};

struct CatalogNameCache {
  uint32_t catalog = 0;  // the catalogue object the maps were built from
  CatalogMaps maps;
};

struct ObjectNameCache {
  uint32_t module = 0;  // the ObjectModule the names were read under
  std::unordered_map<uint32_t, std::string> names;  // definition -> game name, possibly empty
};

// One catalogue product as read from the game.
struct CatalogProductRecord {
  std::string name;  // UTF-8
  uint32_t type_key = 0;
  uint32_t attributes = 0;
  uint16_t group_key = 0;  // attribute word 10 of the product's definition
};

// Enters a product into the maps unless it is nameless, "*"-marked or has no type
// key; the first product of a key wins.
void AddCatalogProduct(CatalogMaps& maps, const CatalogProductRecord& product);
// The entry for a key: the exact (type, group) when the group is non-zero and known,
// else the type's only entry; none for type key 0 or a type with several entries.
std::optional<CatalogEntry> LookUpCatalog(const CatalogMaps& maps, const struct CatalogKey& key);

std::string ReadDefinitionName(uint32_t definition);
std::string DefinitionNameOrEmpty(uint32_t definition);
std::string ObjectDefinitionName(const ObjectInfo& info);
// The catalogue maps are rebuilt when the game's catalogue object changes.
std::optional<CatalogEntry> CatalogName(const struct CatalogKey& key);
std::optional<CatalogEntry> CatalogEntryOfObject(uint32_t object);
std::string FirstCatalogString(uint32_t definition, uint32_t set_id);
std::vector<std::string> ObjectStrings(uint32_t object, uint32_t set_id);
std::string ObjectGameName(const ObjectInfo& info);
// The first string of "STR#" 305 for a thief; empty for anyone else.
std::string PersonStringName(uint32_t object);
bool PersonLookNames(uint32_t object, std::string& head_key, std::string& body_key);
std::vector<std::string> TutorialTexts();

// Empties the catalogue maps, the name cache and the tutorial texts.
void ClearObjectNameCaches();
