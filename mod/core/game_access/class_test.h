// Recognition of game objects by their run-time class names, read from the game's
// 32-bit run-time type records through its virtual tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct GameTypeInfo {
  std::string class_name;              // undecorated; empty when unreadable
  std::vector<std::string> hierarchy;  // the base class array's names, the class first, at most 32
};

constexpr size_t kMaxTypeHierarchy = 32;

// FNV-1a over the 4 bytes of a virtual-table address.
struct VirtualTableHash {
  size_t operator()(uint32_t address) const;
};

// One entry for every virtual table met, also for tables whose information cannot
// be read; never refreshed, emptied by ClearTypeCache.
using GameTypeCache = std::unordered_map<uint32_t, GameTypeInfo, VirtualTableHash>;

// The object's cached record, or null when its virtual table is outside the game
// image or its class name cannot be read. Valid until ClearTypeCache.
const GameTypeInfo* TypeInfoOf(uint32_t object);
std::string ClassNameOf(uint32_t object);
// True when the object's class or one of its bases has exactly this name.
bool IsA(uint32_t object, const char* class_name);

// Which of a fixed list of class names (at most 32) an object is, bit i for
// names[i] by IsA: a walk over hundreds of windows pays one guarded read and one
// lookup per window instead of a class test per name. Emptied with the class cache.
struct ClassSet {
  const char* const* names;
  size_t count;
  std::unordered_map<uint32_t, uint32_t> by_table;
  uint32_t generation;
};
uint32_t ClassSetBits(ClassSet& set, uint32_t object);

// Uncached readers of the type records.
GameTypeInfo ReadTypeInfo(uint32_t virtual_table);
std::string UndecorateTypeName(uint32_t type_descriptor);

void ClearTypeCache();
// Changes on every ClearTypeCache, so caches built on class tests know to empty too.
uint32_t TypeCacheGeneration();
// How many virtual tables the cache holds.
size_t TypeCacheSize();
