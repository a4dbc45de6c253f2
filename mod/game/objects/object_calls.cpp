/*
 * Wraps calls into the game's own functions and reads of its memory for the object reader. It
 * copies NUL-terminated game text page by page, turns a person into a neighbour id, loads an
 * object's string set, and lists an object's interactions. It also hands the live-mode picker a
 * click to open a menu or walk. Game calls go through CallGameFunction or CallCheckedSlot, and a
 * failure comes back as false, -1, 0 or an empty result. The only shared state is the once-only
 * overrun log flag, which ClearObjectCallState resets.
 */
#include "mod/game/objects/object_calls.h"

#include <algorithm>
#include <cstring>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/log.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/model_neighbours.h"

namespace {

// Game function addresses; each is both called and, where checked, passed to SignatureOk.
constexpr uint32_t kPersonNeighborId = 0x43AAC0;
constexpr uint32_t kStringSetConstruct = 0x58C2F0;
constexpr uint32_t kStringSetSetSource = 0x58EF00;
constexpr uint32_t kStringSetLoad = 0x58D4C0;
constexpr uint32_t kStringSetGet = 0x58CD60;
constexpr uint32_t kStringSetDestruct = 0x58C4B0;
constexpr uint32_t kShowHelpTip = 0x532060;
constexpr uint32_t kTreeTable = 0x596730;
constexpr uint32_t kPickerOpenMenu = 0x621960;
// The picker tool's virtual slot that must point at kPickerOpenMenu before LiveClick calls through
// it.
constexpr int kPickerOpenMenuSlot = 30;

// Byte offsets at which an object's attributes and definition pointers are read; the definition's
// first word is read as its string source.
constexpr uint32_t kObjectAttributes = 284;
constexpr uint32_t kObjectDefinition = 288;
constexpr uint32_t kDefinitionSource = 0;
// Index into the attributes' 16-bit values, so the set id is read at attributes + 2 * 13 =
// attributes + 26.
constexpr int kAttrInteractionSet = 13;

// Offsets into the interaction table (count, entry list) and into each entry (flags, name index),
// then the flag bits ReadInteractions tests.
constexpr uint32_t kTableCount = 4;
constexpr uint32_t kTableEntries = 16;
constexpr uint32_t kEntryFlags = 20;
constexpr uint32_t kEntryNameIndex = 24;
constexpr uint32_t kEntryHidden = 0x80;
constexpr uint32_t kEntryNotForChildren = 0x10;
constexpr uint32_t kEntryNotForAdults = 0x40;
constexpr uint32_t kEntryForKind2 = 0x200;
constexpr uint32_t kEntryForKind3 = 0x400;

// The game's string set object is 256 bytes as far as it is known; it gets four
// times that, and what lies past the 256 is watched, so a larger object overruns
// nothing of ours and is noticed.
constexpr size_t kStringSetBytes = 256;
constexpr size_t kStringSetRoom = 1024;

// No single read spans a 4096-byte boundary, and text is copied in chunks of at most 128 bytes.
constexpr size_t kGamePage = 4096;
constexpr size_t kTextChunk = 128;

// The click event LiveClick hands the picker is 48 zeroed bytes with kind 12 in its first word.
constexpr uint32_t kLiveClickEventKind = 12;
constexpr size_t kLiveClickEventBytes = 48;
// Largest picker coordinate; rotation mirrors about it, so for rotation 2, (10, 20) becomes (1013,
// 1003).
constexpr int32_t kPickerSpan = 1023;

// All 32 bits set, passed where the game is given -1.
constexpr GameArg kMinusOne = 0xFFFFFFFFu;

// Up to cap bytes from address into out, stopping at a NUL, never reading across a
// page in one go, so an unreadable page costs only what lies on it. Returns the
// bytes before the NUL (or all that could be read); *terminated tells whether the
// NUL was met.
size_t ReadTextPageWise(uint32_t address, char* out, size_t cap, bool* terminated) {
  *terminated = false;
  size_t done = 0;
  while (done < cap) {
    const uint64_t at = static_cast<uint64_t>(address) + done;
    // Stops at the top of the 32-bit address space instead of wrapping round to address 0.
    if (at > UINT32_MAX) break;
    // For at = 8176, to_page_end = 4096 - 8176 % 4096 = 16, so only 16 bytes are read from this
    // page.
    const size_t to_page_end = kGamePage - (at % kGamePage);
    const size_t want = std::min(to_page_end, cap - done);
    // A failed read ends the text at what earlier pages gave; nothing of this page is kept.
    if (!SafeRead(static_cast<uint32_t>(at), out + done, want)) break;
    const void* end = std::memchr(out + done, 0, want);
    if (end != nullptr) {
      *terminated = true;
      // The length is counted from the start of out, so it includes the earlier pages.
      return static_cast<size_t>(static_cast<const char*>(end) - out);
    }
    done += want;
  }
  return done;
}

// Whether the string set overrun was already logged, so it is reported once until
// ClearObjectCallState.
struct CallState {
  bool overrun_logged = false;
};

CallState g_calls;

// The string set is used only if all five of its functions' rows match; one mismatch refuses the
// whole sequence.
bool StringSetRowsMatched() {
  for (uint32_t row : {kStringSetConstruct, kStringSetSetSource, kStringSetLoad, kStringSetGet, kStringSetDestruct})
    if (!SignatureOk(row)) return false;
  return true;
}

GameArg ArgOf(const void* pointer) { return reinterpret_cast<GameArg>(pointer); }

// Used only to print addresses with %p in log lines.
void* AsPointer(uint32_t value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }

// Bytes 256 to 1023 start zeroed; the first nonzero one is logged with its index and stops all
// later checks.
void WatchStringSetOverrun(const uint8_t* set) {
  if (g_calls.overrun_logged) return;
  for (size_t i = kStringSetBytes; i < kStringSetRoom; ++i) {
    if (set[i] != 0) {
      g_calls.overrun_logged = true;
      LogLine("strings: the game's string set object is larger than %d bytes (byte %d written)",
              static_cast<int>(kStringSetBytes), static_cast<int>(i));
      return;
    }
  }
}

// memcpy stores the value at any offset, aligned or not, in the host's byte order.
void PutU16(uint8_t* bytes, size_t at, uint16_t value) { std::memcpy(bytes + at, &value, sizeof value); }
void PutU32(uint8_t* bytes, size_t at, uint32_t value) { std::memcpy(bytes + at, &value, sizeof value); }

}  // namespace

// A zero address gives an empty string. With cap 300 and no NUL, the loop reads 128, 128 and then
// 44 bytes.
std::string CopyGameText(uint32_t address, size_t cap) {
  std::string text;
  if (address == 0) return text;
  char chunk[kTextChunk];
  uint32_t at = address;
  while (text.size() < cap) {
    const size_t want = std::min(kTextChunk, cap - text.size());
    bool terminated = false;
    const size_t got = ReadTextPageWise(at, chunk, want, &terminated);
    text.append(chunk, got);
    // A short chunk means a read failed, so later chunks are not tried; the last test stops if
    // advancing at would wrap.
    if (terminated || got < want || at + want < at) break;
    at += static_cast<uint32_t>(want);
  }
  return text;
}

// True only if a NUL was met within size bytes, so buffer then holds a whole C string; on false
// its contents are partial.
bool CopyTerminatedGameText(uint32_t address, char* buffer, size_t size) {
  if (address == 0 || size == 0) return false;
  bool terminated = false;
  ReadTextPageWise(address, buffer, size, &terminated);
  return terminated;
}

// -1 for a null person or a failed call; otherwise the game's answer taken as signed.
int32_t NeighborIdOfPerson(uint32_t person) {
  if (person == 0) return -1;
  uint32_t id = 0;
  if (!CallGameFunction(kPersonNeighborId, GameCallForm::kCdecl, 0, {person}, &id)) return -1;
  return static_cast<int32_t>(id);
}

// Reads the definition's source strings of one set, numbered from 1, until a call fails, the game
// gives a null text or kMaxSetStrings are had. Empty when a row mismatches, the definition or its
// source is null, or construction fails.
std::vector<std::string> StringSetStrings(uint32_t definition, uint32_t set_id, uint32_t type_tag) {
  std::vector<std::string> strings;
  if (definition == 0 || !StringSetRowsMatched()) return strings;
  const uint32_t source = ReadPointerOr(definition + kDefinitionSource, 0);
  if (source == 0) return strings;

  // The game object is built in this zeroed, 16-aligned buffer, whose address the game gets as
  // this.
  alignas(16) uint8_t set[kStringSetRoom] = {};
  const GameArg self = ArgOf(set);
  // If construction fails nothing was built, so no destructor is called.
  if (!CallGameFunction(kStringSetConstruct, GameCallForm::kThiscall, self, {})) return strings;

  // From here on the destructor runs whatever happens.
  uint32_t loaded = 1;
  // The set id is passed as its low 16 bits. Strings are read only when the source is set, the
  // load call succeeds and it answers 0; otherwise the set is destroyed with nothing read.
  if (CallGameFunction(kStringSetSetSource, GameCallForm::kThiscall, self,
                       {source, static_cast<uint16_t>(set_id), type_tag, 0, kMinusOne}) &&
      CallGameFunction(kStringSetLoad, GameCallForm::kThiscall, self, {1, 0}, &loaded) && loaded == 0) {
    for (uint32_t n = 1; n <= kMaxSetStrings; ++n) {
      uint32_t text = 0;
      if (!CallGameFunction(kStringSetGet, GameCallForm::kThiscall, self, {n, kMinusOne}, &text) || text == 0) break;
      // Copied now: the text belongs to the set, which is gone after the destructor.
      strings.push_back(CopyGameText(text, kMaxGameTextBytes));
    }
  }
  CallGameFunction(kStringSetDestruct, GameCallForm::kThiscall, self, {});
  // Checked after the destructor, so bytes the game wrote past 256 at any stage are seen.
  WatchStringSetOverrun(set);
  return strings;
}

// Calls the help tip function with the object module as this; false when no module is found or the
// call fails.
bool ShowPendingHelpTip() {
  const uint32_t module = FindObjectModule();
  if (module == 0) return false;
  return CallGameFunction(kShowHelpTip, GameCallForm::kThiscall, module, {});
}

// Fills entries with the object's shown interactions, named from its TTAs string set. It returns
// false when the object, definition, attributes, the table call or the table's count and list are
// unusable.
bool ReadInteractions(const ObjectInfo& info, std::vector<InteractionEntry>& entries) {
  // Cleared first, and every false return comes before any push, so a false result always leaves
  // it empty.
  entries.clear();
  if (info.object == 0 || !SignatureOk(kTreeTable)) return false;
  const uint32_t definition = ReadPointerOr(info.object + kObjectDefinition, 0);
  const uint32_t attributes = ReadPointerOr(info.object + kObjectAttributes, 0);
  if (definition == 0 || attributes == 0) return false;

  uint32_t table = 0;
  if (!CallGameFunction(kTreeTable, GameCallForm::kThiscall, definition, {}, &table)) return false;
  // A null table gives true with no entries.
  if (table == 0) return true;
  const uint32_t count = static_cast<uint32_t>(ReadIntOr(table + kTableCount, 0));
  const uint32_t list = ReadPointerOr(table + kTableEntries, 0);
  // A count above kMaxInteractions, or a nonzero count with no list, is refused rather than
  // walked.
  if (count > kMaxInteractions || (count != 0 && list == 0)) return false;

  const uint32_t set_id = ReadInt16Or(attributes + 2 * kAttrInteractionSet, 0);
  const std::vector<std::string> names = StringSetStrings(definition, set_id, kStringSetTtas);
  LogVerbose("interactions of #%d: table %p, %d entries, TTAs %d with %d names", info.id, AsPointer(table),
             static_cast<int>(count), static_cast<int>(set_id), static_cast<int>(names.size()));

  GameVectorWalk walk;
  StartGamePointerWalk(walk, list, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = GamePointerAt(walk, i);
    // Null entries, hidden ones (bit 0x80) and those whose name index lies outside the names read
    // are skipped, so the result can be shorter than count.
    if (entry == 0) continue;
    const uint32_t flags = static_cast<uint32_t>(ReadIntOr(entry + kEntryFlags, 0));
    if ((flags & kEntryHidden) != 0) continue;
    const int32_t index = ReadIntOr(entry + kEntryNameIndex, 0);
    if (index < 0 || static_cast<size_t>(index) >= names.size()) continue;
    InteractionEntry item;
    item.name = GameTextToUtf8(names[static_cast<size_t>(index)]);
    // A name that converts to empty is dropped too.
    if (item.name.empty()) continue;
    item.not_for_children = (flags & kEntryNotForChildren) != 0;
    item.not_for_adults = (flags & kEntryNotForAdults) != 0;
    item.for_kind2 = (flags & kEntryForKind2) != 0;
    item.for_kind3 = (flags & kEntryForKind3) != 0;
    entries.push_back(std::move(item));
  }
  return true;
}

// Kinds 0 and 1 exclude by the not-for flags, kinds 2 and 3 need their own flag set, and any other
// kind sees every entry; a kind 2 person sees only entries with bit 0x200.
bool InteractionAvailable(int32_t person_kind, const InteractionEntry& entry) {
  switch (person_kind) {
    case 0: return !entry.not_for_adults;
    case 1: return !entry.not_for_children;
    case 2: return entry.for_kind2;
    case 3: return entry.for_kind3;
    default: return true;
  }
}

// Only the low two bits of rotation count, so 5 acts as 1 and -1 as 3. Rotation 1 sends (10, 20)
// to (1003, 10).
PickerPoint RotateForCamera(int32_t x, int32_t y, int rotation) {
  switch (rotation & 3) {
    case 1: return {kPickerSpan - y, x};
    case 2: return {kPickerSpan - x, kPickerSpan - y};
    case 3: return {y, kPickerSpan - x};
    default: return {x, y};
  }
}

// Inverse of RotateForCamera for the same rotation: rotation 1 sends (1003, 10) back to (10, 20).
LotPoint RotateFromCamera(int32_t a, int32_t b, int rotation) {
  switch (rotation & 3) {
    case 1: return {b, kPickerSpan - a};
    case 2: return {kPickerSpan - a, kPickerSpan - b};
    case 3: return {kPickerSpan - b, a};
    default: return {a, b};
  }
}

// These two use the game's current camera rotation.
PickerPoint RotateForCamera(int32_t x, int32_t y) { return RotateForCamera(x, y, CameraRotation()); }

LotPoint RotateFromCamera(int32_t a, int32_t b) { return RotateFromCamera(a, b, CameraRotation()); }

// Hands the picker a click at lot point (x, y) on object_id (0 for none) at a screen position. It
// returns false unless the current tool is the picker, slot 30 still points at the known function,
// its row matches and the slot call reports done.
bool LiveClick(int32_t x, int32_t y, int32_t object_id, int32_t screen_x, int32_t screen_y) {
  const uint32_t tool = ReadPointerOr(GameAddress(kGameCurrentTool), 0);
  if (tool == 0 || !IsA(tool, "cObjPickerTool")) {
    LogLine("live click: current tool is %s, not the live mode picker", ClassNameOf(tool).c_str());
    return false;
  }
  const uint32_t slot = VirtualSlotTarget(tool, kPickerOpenMenuSlot);
  if (slot != GameAddress(kPickerOpenMenu) || !SignatureOk(kPickerOpenMenu)) {
    LogLine("live click: unexpected picker slot 30 %p", AsPointer(slot));
    return false;
  }

  uint8_t event[kLiveClickEventBytes] = {};
  // Event layout: kind at 0, the top window at 4, screen y at 12 and x at 14 as 16-bit values; the
  // rest stays zero.
  PutU32(event, 0, kLiveClickEventKind);
  PutU32(event, 4, GameModelNeighbours().top_window());
  PutU16(event, 12, static_cast<uint16_t>(screen_y));
  PutU16(event, 14, static_cast<uint16_t>(screen_x));
  // The lot point is rotated into the picker's frame, and the object id is passed as 16 bits.
  const PickerPoint point = RotateForCamera(x, y);

  return CallCheckedSlot(tool, kPickerOpenMenuSlot, kPickerOpenMenu,
                         {static_cast<uint32_t>(point.a), static_cast<uint32_t>(point.b),
                          static_cast<uint16_t>(object_id), ArgOf(event)}) == SlotCall::kDone;
}

bool OpenObjectMenu(const ObjectInfo& info, int32_t screen_x, int32_t screen_y) {
  LogLine("interaction menu: opening for object %d", info.id);
  return LiveClick(info.x, info.y, info.id, screen_x, screen_y);
}

// Lot points run 16 to a tile, so x >> 4 is the tile: x = 40 is tile 2.
bool WalkTo(int32_t x, int32_t y, int32_t screen_x, int32_t screen_y) {
  LogLine("walk to %d,%d (tile %d,%d)", x, y, x >> 4, y >> 4);
  return LiveClick(x, y, 0, screen_x, screen_y);
}

// Maps a picker point back to lot space and writes its tile even when nothing is found. It returns
// the first placed object on that tile and level that is neither a system object nor a cXPerson,
// or 0.
uint32_t ObjectAtPoint(int32_t a, int32_t b, int32_t level, int32_t& tile_x, int32_t& tile_y) {
  const LotPoint point = RotateFromCamera(a, b);
  tile_x = point.x >> 4;
  tile_y = point.y >> 4;
  for (const PlacedObject& p : ListPlacedObjects()) {
    if (p.tile_x != tile_x || p.tile_y != tile_y || p.level != level) continue;
    if (IsSystemObject(p.object) || IsA(p.object, "cXPerson")) continue;
    return p.object;
  }
  return 0;
}

// Resets the once-only overrun log, so the next oversized string set is reported again.
void ClearObjectCallState() { g_calls = CallState{}; }
