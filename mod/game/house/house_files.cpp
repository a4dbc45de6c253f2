/*
 * Locates the neighbourhood's folder on disk and reads Neighborhood.iff and the HouseNN.iff files
 * there as IFF chunks for the parsers. It also maps an object type key (GUID) to the game's
 * ObjectDefinition by walking the game's live type list. NeighborhoodFolder is called again for
 * each file read, so a changed registry value or a newly saved copy is picked up. The GUID map in
 * g_types remembers the type table's address and node count, and ObjectTypeByGuid rebuilds it
 * whenever either differs. ClearObjectTypeCache forces the next lookup to rebuild.
 */
#include <cstdio>
#include <unordered_map>

#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/log.h"
#include "mod/core/text/language.h"
#include "mod/game/house/house_files.h"
#include "mod/game/objects/objects.h"

namespace {

// Registry value holding the neighbourhood folder, relative to the game folder or the Saved Games
// one; empty text falls back to kDefaultNeighborhood.
constexpr const char* kNeighborhoodPathValue = "SIMS_CURRENT_NEIGHBORHOOD_PATH";
constexpr const char* kDefaultNeighborhood = "UserData";
// Wide, with a separator on both sides, so it joins the stripped Saved Games folder and the
// relative folder without adding one.
constexpr const wchar_t* kSavedGamesGameFolder = L"\\Electronic Arts\\The Sims 25\\";
constexpr const char* kNeighborhoodFile = "Neighborhood.iff";

// Root +40 is the object type table; its circular list's head and node count.
constexpr uint32_t kTypeTable = 40;
constexpr uint32_t kTypeListHead = 4704;
constexpr uint32_t kTypeListCount = 4708;
// Layout of one list node: the next pointer, the GUID and the definition pointer sit at these byte
// offsets.
constexpr uint32_t kNodeNext = 0;
constexpr uint32_t kNodeGuid = 8;
constexpr uint32_t kNodeDefinition = 12;
// Attribute word 40 of a definition; when bit 0x40 is set there, that family member is left out of
// CountFamilyMembers.
constexpr int kMemberHiddenWord = 40;
constexpr uint16_t kMemberHiddenBit = 0x40;

// The map together with the table address and count it was built from; built stays false until the
// first rebuild, and again after ClearObjectTypeCache.
struct TypeCache {
  uint32_t table = 0;
  uint32_t count = 0;
  bool built = false;
  std::unordered_map<uint32_t, uint32_t> definitions;  // GUID -> ObjectDefinition
};
TypeCache g_types;

// Widens each char of name one by one with no code-page conversion, so only ASCII names come
// through as written. No separator is inserted, so folder must already end in one, as
// NeighborhoodFolder's does.
std::filesystem::path WithName(const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::path::string_type text = folder.native();
  for (const char c : name) text.push_back(static_cast<std::filesystem::path::value_type>(c));
  return std::filesystem::path(text);
}

// An unknown GUID (definition 0) is counted; only a known type with the hidden bit set is left
// out.
bool MemberNotCounted(uint32_t guid) {
  const uint32_t definition = ObjectTypeByGuid(guid);
  return definition != 0 && (DefinitionAttribute(definition, kMemberHiddenWord) & kMemberHiddenBit) != 0;
}

// Marks the cache built even when nothing could be walked, so a bad count is not walked again
// until the table or the count changes.
void RebuildTypeCache(uint32_t table, uint32_t count) {
  g_types = TypeCache();
  g_types.table = table;
  g_types.count = count;
  g_types.built = true;
  const uint32_t head = ReadPointerOr(table + kTypeListHead, 0);
  // The head is a sentinel: the walk starts at its successor and stops on coming back to it. A
  // count at or above kMaxGameTypeNodes walks nothing and leaves the map empty.
  if (head != 0 && count < kMaxGameTypeNodes) {
    uint32_t node = ReadPointerOr(head + kNodeNext, 0);
    // A damaged list may loop without coming back to its head: count + 1 nodes at most.
    for (uint32_t walked = 0; node != 0 && node != head && walked <= count; ++walked) {
      const uint32_t guid = static_cast<uint32_t>(ReadIntOr(node + kNodeGuid, 0));
      // A later node with the same GUID overwrites the earlier entry, so the logged size can be
      // smaller than the number of nodes walked.
      g_types.definitions[guid] = ReadPointerOr(node + kNodeDefinition, 0);
      node = ReadPointerOr(node + kNodeNext, 0);
    }
  }
  LogLine("house files: %u object types known", static_cast<unsigned>(g_types.definitions.size()));
}

}  // namespace

// The Saved Games copy is taken only when its Neighborhood.iff exists as a file; otherwise the
// game folder's relative folder is returned unchecked. Both forms end in a backslash.
std::filesystem::path NeighborhoodFolder() {
  std::string rel = ReadGameRegistry(kNeighborhoodPathValue);
  if (rel.empty()) rel = kDefaultNeighborhood;
  const std::wstring wide_rel = AnsiPathToWide(rel);
  const std::wstring saved_games = SavedGamesFolder();
  if (!saved_games.empty()) {
    const std::wstring folder = saved_games + kSavedGamesGameFolder + wide_rel + L"\\";
    if (HouseFileExists(std::filesystem::path(folder + L"Neighborhood.iff"))) return std::filesystem::path(folder);
  }
  std::filesystem::path::string_type text = GameFolderPath().native();
  for (const wchar_t c : wide_rel + L"\\") text.push_back(static_cast<std::filesystem::path::value_type>(c));
  return std::filesystem::path(text);
}

// A house number of zero or below returns 0 before any file is touched; a missing file, or bytes
// that are not IFF, give -1.
int32_t CountFamilyMembers(int32_t house_number) {
  if (house_number <= 0) return 0;
  std::vector<uint8_t> bytes;
  IffChunkMap chunks;
  if (!ReadFileBytes(WithName(NeighborhoodFolder(), kNeighborhoodFile), &bytes) ||
      !ReadIffChunks(bytes.data(), bytes.size(), &chunks))
    return -1;
  return CountFamilyMembersIn(chunks, house_number, &MemberNotCounted);
}

bool ReadHouseFile(int32_t house_number, HousePlan& plan) {
  char name[32] = {};
  // At least two digits: house 1 gives Houses\House01.iff and house 123 gives Houses\House123.iff.
  // The 32-byte buffer holds any int32 value.
  std::snprintf(name, sizeof name, "Houses\\House%02d.iff", house_number);
  const std::filesystem::path path = WithName(NeighborhoodFolder(), name);
  std::vector<uint8_t> bytes;
  IffChunkMap chunks;
  if (!ReadFileBytes(path, &bytes) || !ReadIffChunks(bytes.data(), bytes.size(), &chunks)) {
    LogVerbose("house files: cannot read %s", path.u8string().c_str());
    return false;
  }
  return HousePlanFromChunks(chunks, house_number, &ObjectTypeByGuid, &plan);
}

// Root and table are read again on every call; a null root or table returns 0 and leaves the cache
// as it is.
uint32_t ObjectTypeByGuid(uint32_t guid) {
  const uint32_t root = ReadPointerOr(GameAddress(kGameRootObject), 0);
  const uint32_t table = root == 0 ? 0 : ReadPointerOr(root + kTypeTable, 0);
  if (table == 0) return 0;
  const uint32_t count = static_cast<uint32_t>(ReadIntOr(table + kTypeListCount, 0));
  // Example: the cache was built at count 3 and the list grows by a node while the count still
  // reads 3. The new GUID stays unknown until the count changes.
  if (!g_types.built || table != g_types.table || count != g_types.count) RebuildTypeCache(table, count);
  const auto found = g_types.definitions.find(guid);
  return found == g_types.definitions.end() ? 0 : found->second;
}

void ClearObjectTypeCache() { g_types = TypeCache(); }
