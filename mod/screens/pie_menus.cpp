#include "mod/screens/pie_menus.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_memory.h"

namespace {

constexpr uint32_t kEntriesBegin = 488;
constexpr uint32_t kEntriesEnd = 492;
constexpr uint32_t kEntryBytes = 52;  // starts with the entry's GameStdString
constexpr uint32_t kMaxEntryBytes = 3380;  // 65 entries: more than a menu ever shows

}  // namespace

bool IsPieMenu(uint32_t window) { return IsA(window, "cTSPieMenu"); }

std::vector<std::string> PieMenuEntries(uint32_t pie_menu) {
  std::vector<std::string> entries;
  const uint32_t begin = ReadPointerOr(pie_menu + kEntriesBegin, 0);
  const uint32_t end = ReadPointerOr(pie_menu + kEntriesEnd, 0);
  if (end < begin || end - begin >= kMaxEntryBytes) return entries;
  // Counted in 64 bits, so a vector at the top of the address space cannot wrap.
  for (uint64_t at = begin; at < end; at += kEntryBytes) entries.push_back(ReadGameStringUtf8(static_cast<uint32_t>(at)));
  return entries;
}

bool PieMenuOpenedSince(uint64_t) { return false; }

void AnswerNextPieMenu(int32_t) {}
