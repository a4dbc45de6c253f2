/*
 * Reads a game object's class name and base-class names from the 32-bit run-time type records
 * reached through its virtual table, and keeps one record per table. TypeInfoOf reads the object's
 * table pointer, looks it up in g_types and reads the records only on first sight; ClassNameOf and
 * IsA build on that record. ClassSetBits keeps per-table bit results of its own and drops them
 * once ClearTypeCache has advanced the generation.
 */
#include "mod/core/game_access/class_test.h"

#include <algorithm>
#include <cstring>

#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"

namespace {

GameTypeCache g_types;  // emptied at shutdown
// Advanced by each ClearTypeCache, so a ClassSet built before the clear can see that its results
// are stale.
uint32_t g_type_generation = 0;

// Offsets in the game's 32-bit run-time type records.
constexpr uint32_t kLocatorBeforeTable = 4;
constexpr uint32_t kLocatorTypeDescriptor = 12;
constexpr uint32_t kLocatorHierarchy = 16;
constexpr uint32_t kHierarchyBaseCount = 8;
constexpr uint32_t kHierarchyBaseArray = 12;
constexpr uint32_t kDescriptorName = 8;
constexpr size_t kNameBytes = 127;

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

}  // namespace

size_t VirtualTableHash::operator()(uint32_t address) const {
  uint32_t hash = 0x811C9DC5u;
  for (int i = 0; i < 4; ++i) {
    hash ^= (address >> (8 * i)) & 0xFFu;
    hash *= 16777619u;
  }
  return hash;
}

std::string UndecorateTypeName(uint32_t type_descriptor) {
  // At most 127 bytes are read into a buffer one byte longer, so the name always ends with a zero
  // byte.
  char buffer[kNameBytes + 1] = {};
  if (!SafeRead(type_descriptor + kDescriptorName, buffer, kNameBytes)) return std::string();
  std::string name(buffer);
  // For example ".?AVWindow@@" loses its four-character prefix here and is cut at "@@" below,
  // leaving "Window".
  if (name.size() > 3 && (StartsWith(name, ".?AV") || StartsWith(name, ".?AU"))) name.erase(0, 4);
  const size_t end = name.find("@@");
  if (end != std::string::npos) name.resize(end);
  return name;
}

GameTypeInfo ReadTypeInfo(uint32_t virtual_table) {
  GameTypeInfo info;
  const uint32_t locator = ReadPointerOr(virtual_table - kLocatorBeforeTable, 0);
  // A table outside the image gives an empty record, which TypeInfoOf still caches.
  if (!InGameImage(locator)) return info;
  // A 32-bit image's locators carry signature 0; anything else is not one.
  if (ReadIntOr(locator, 0) != 0) return info;
  info.class_name = UndecorateTypeName(ReadPointerOr(locator + kLocatorTypeDescriptor, 0));
  const uint32_t hierarchy = ReadPointerOr(locator + kLocatorHierarchy, 0);
  const uint32_t count = static_cast<uint32_t>(ReadIntOr(hierarchy + kHierarchyBaseCount, 0));
  const uint32_t bases = ReadPointerOr(hierarchy + kHierarchyBaseArray, 0);
  GameVectorWalk walk;
  StartGamePointerWalk(walk, bases, std::min<uint32_t>(count, kMaxTypeHierarchy));
  // Capped at kMaxTypeHierarchy whatever count the record claims; an unreadable base entry adds an
  // empty name rather than ending the walk.
  for (uint32_t i = 0; i < count && i < kMaxTypeHierarchy; ++i) {
    const uint32_t base = GamePointerAt(walk, i);
    info.hierarchy.push_back(UndecorateTypeName(ReadPointerOr(base, 0)));
  }
  return info;
}

const GameTypeInfo* TypeInfoOf(uint32_t object) {
  const uint32_t table = ReadPointerOr(object, 0);
  if (!InGameImage(table)) return nullptr;
  auto it = g_types.find(table);
  // Unreadable tables are cached too, so a bad table is read only once; a record with an empty
  // class name gives null.
  if (it == g_types.end()) it = g_types.emplace(table, ReadTypeInfo(table)).first;
  return it->second.class_name.empty() ? nullptr : &it->second;
}

std::string ClassNameOf(uint32_t object) {
  const GameTypeInfo* info = TypeInfoOf(object);
  return info != nullptr ? info->class_name : std::string();
}

bool IsA(uint32_t object, const char* class_name) {
  const GameTypeInfo* info = TypeInfoOf(object);
  if (info == nullptr || class_name == nullptr) return false;
  const size_t length = std::strlen(class_name);
  for (const std::string& name : info->hierarchy)
    if (name.size() == length && std::memcmp(name.data(), class_name, length) == 0) return true;
  return false;
}

uint32_t ClassSetBits(ClassSet& set, uint32_t object) {
  // The set's per-table results were built on the old class cache, so they are dropped first.
  if (set.generation != g_type_generation) {
    set.by_table.clear();
    set.generation = g_type_generation;
  }
  const uint32_t table = ReadPointerOr(object, 0);
  // A null table gives 0 and is not stored.
  if (table == 0) return 0;
  const auto found = set.by_table.find(table);
  if (found != set.by_table.end()) return found->second;
  uint32_t bits = 0;
  // Only the first 32 names can get a bit, because the result has 32 bits.
  for (size_t i = 0; i < set.count && i < 32; ++i)
    if (IsA(object, set.names[i])) bits |= 1u << i;
  set.by_table.emplace(table, bits);
  return bits;
}

void ClearTypeCache() {
  g_types.clear();
  ++g_type_generation;
}

uint32_t TypeCacheGeneration() { return g_type_generation; }

size_t TypeCacheSize() { return g_types.size(); }
