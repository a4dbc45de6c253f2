// Facts about objects that the game computes on request (a Sim's neighbour id, the
// strings of a definition's string sets, an object's interactions), and the two
// actions the mod makes through the game: showing its waiting help tip and clicking
// a lot position with the live-mode picker.
//
// Each call goes through the guarded-call pattern: its checked function's row must
// have matched and a fault is a failure result, never passed on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/objects/objects.h"

// Type tags of the game's string sets.
constexpr uint32_t kStringSetStr = 0x53545223;   // "STR#"
constexpr uint32_t kStringSetCtss = 0x43545353;  // "CTSS"
constexpr uint32_t kStringSetTtas = 0x54544173;  // "TTAs"

constexpr size_t kMaxSetStrings = 1000;
constexpr size_t kMaxInteractions = 200;
// Bytes copied of one game text, and of a definition name.
constexpr size_t kMaxGameTextBytes = 8192;
constexpr size_t kMaxDefinitionNameBytes = 63;

struct InteractionEntry {
  std::string name;  // UTF-8
  bool not_for_children = false;
  bool not_for_adults = false;
  bool for_kind2 = false;
  bool for_kind3 = false;
};

// Picker coordinates of a lot position, and back.
struct PickerPoint {
  int32_t a = 0;
  int32_t b = 0;
};
struct LotPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The NUL-terminated bytes at a game address, at most cap of them, read page by page:
// a text that ends before an unreadable page is kept whole, one that runs into it is
// kept up to the page. Empty for address 0.
std::string CopyGameText(uint32_t address, size_t cap);
// The same read into the caller's buffer of size bytes, which the text and its NUL
// must fit: false (the buffer's contents undefined) when no NUL lies within size
// bytes or a page before it cannot be read, and for address 0. Allocates nothing.
bool CopyTerminatedGameText(uint32_t address, char* buffer, size_t size);

int32_t NeighborIdOfPerson(uint32_t person);
// The set's strings in order (at most 1000), bytes as the game stores them.
std::vector<std::string> StringSetStrings(uint32_t definition, uint32_t set_id, uint32_t type_tag);
bool ShowPendingHelpTip();
// False on failure (no table function, a damaged table); true with the entries,
// possibly none.
bool ReadInteractions(const ObjectInfo& info, std::vector<InteractionEntry>& entries);
bool InteractionAvailable(int32_t person_kind, const InteractionEntry& entry);

bool LiveClick(int32_t x, int32_t y, int32_t object_id, int32_t screen_x, int32_t screen_y);
bool OpenObjectMenu(const ObjectInfo& info, int32_t screen_x, int32_t screen_y);
bool WalkTo(int32_t x, int32_t y, int32_t screen_x, int32_t screen_y);
// Writes the tile under the picker point and answers the first placed thing there
// that is neither a system object nor a person; 0 when none.
uint32_t ObjectAtPoint(int32_t a, int32_t b, int32_t level, int32_t& tile_x, int32_t& tile_y);

// The camera rotation r (0 to 3) turns lot positions (sixteenths of a tile) into the
// picker's frame; the forms without r use the world's current rotation.
PickerPoint RotateForCamera(int32_t x, int32_t y, int rotation);
LotPoint RotateFromCamera(int32_t a, int32_t b, int rotation);
PickerPoint RotateForCamera(int32_t x, int32_t y);
LotPoint RotateFromCamera(int32_t a, int32_t b);

// Forgets that the string sets' overrun canary was reported (a new load; tests).
void ClearObjectCallState();
