/*
 * Reads the Create-a-Sim design screen, the outfit dialogs and the transform dialog through fixed
 * offsets into their windows, and trusts a window only after checking its class. On the design
 * screen an arrow names head (0) or body (1). DesignOutfitChoice then reads the screen's index for
 * that part and the matching list from a global outfit-lists object. For outfit dialogs,
 * OutfitDialogTable gives the preview field; the preview is asked for its current index by a game
 * call, and its selector picks the list through OutfitListOffset. Outfit lists are game vectors of
 * 152-byte records whose names are copied with a checked read. Personality widgets are stepped by
 * clicking their edges.
 */
#include "mod/screens/create_a_sim/create_a_sim.h"

#include <cstring>
#include <iterator>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/screens/windows/game_windows.h"

// OutfitDialogRow answers with the first row whose class the window matches.
const OutfitDialogLayout OutfitDialogTable[2] = {
    {"cWinClothingChoiceDlg", 452, 316, 320},
    {"cWinPetSelectDlg", 448, 312, 316},
};

// DesignCharacterButtons reads these in this order. The head arrows (408, 412) and body arrows
// (400, 404) are among them.
const uint32_t DesignButtonOffsets[12] = {376, 372, 384, 380, 396, 392, 388, 460, 408, 412, 400, 404};

namespace {

constexpr const char* kDesignCharacterClass = "cWinDesignCharacter";
constexpr const char* kTransformClass = "cWinTransformMeDlg";

constexpr uint32_t kPointsLeft = 364;
constexpr uint32_t kHeadArrows[2] = {408, 412};
constexpr uint32_t kBodyArrows[2] = {400, 404};
constexpr uint32_t kHeadIndex = 440;
constexpr uint32_t kBodyIndex = 444;
constexpr uint32_t kPersonalityWindow = 608;

constexpr uint32_t kWidgetValue = 480;
constexpr uint32_t kWidgetName = 488;
constexpr uint32_t kWidgetOwner = 572;

constexpr uint32_t kTransformArrows[2] = {316, 320};
constexpr uint32_t kTransformLook = 460;
// A look read from +460 is accepted only in 0..7.
constexpr int32_t kTransformLooks = 8;

constexpr uint32_t kHeadListField = 120;
constexpr uint32_t kBodyListField = 124;
constexpr uint32_t kPreviewOwner = 516;
constexpr uint32_t kPreviewSelector = 520;
constexpr uint32_t kCurrentIndexFunction = 0x4FA630;  // ClothingPreview::CurrentIndex

constexpr uint32_t kEntrySize = 152;
constexpr uint32_t kEntryName = 88;
constexpr size_t kEntryNameBytes = 64;

bool IsDesignCharacter(uint32_t window) { return window != 0 && IsA(window, kDesignCharacterClass); }

// The entries of a game vector of 152-byte outfit records; false unless begin and
// end describe whole entries.
bool ReadOutfitList(uint32_t list, uint32_t& begin, int32_t& count) {
  if (list == 0) return false;
  begin = ReadPointerOr(list, 0);
  const uint32_t end = ReadPointerOr(list + 4, 0);
  // With begin 1000 and end 1304 the count is 2; with end 1300 the read fails, since 300 is not a
  // multiple of 152.
  if (begin == 0 || end < begin || (end - begin) % kEntrySize != 0) return false;
  count = static_cast<int32_t>((end - begin) / kEntrySize);
  return true;
}

std::string EntryName(uint32_t begin, int32_t index) {
  // The extra zero byte ends a name that fills all 64 bytes.
  char buffer[kEntryNameBytes + 1] = {};
  // a copy cut short by a fault would give part of a name, which reads as another mesh
  if (!SafeRead(begin + kEntrySize * static_cast<uint32_t>(index) + kEntryName, buffer, kEntryNameBytes)) return {};
  std::string name(buffer, strnlen(buffer, kEntryNameBytes));
  const size_t equals = name.rfind('=');
  // Only the text after the last '=' is kept, so "a=b=mesh" gives "mesh".
  if (equals != std::string::npos) name.erase(0, equals + 1);
  return name;
}

}  // namespace

// Maps the preview's selector to the owner field that holds its list. Any other selector gives 0,
// which CurrentOutfitIndex treats as unsupported.
uint32_t OutfitListOffset(int32_t selector) {
  switch (selector) {
    case 0: return 124;
    case 2: return 132;
    case 4: return 128;
    case 5: return 136;
    case 17: return 140;
    case 18: return 144;
    default: return 0;
  }
}

namespace {

// Asked of every window of a walk: one lookup per window.
constexpr const char* kPersonalityWidgetClass[] = {"cWinPersonalityWidget"};
ClassSet g_personality_widget{kPersonalityWidgetClass, 1, {}, 0};

}  // namespace

// A nonzero result from ClassSetBits means the window's class is in the one-class set.
bool IsPersonalityWidget(uint32_t window) { return window != 0 && ClassSetBits(g_personality_widget, window) != 0; }

bool IsPetSelectDialog(uint32_t window) { return window != 0 && IsA(window, "cWinPetSelectDlg"); }

int32_t PersonalityValue(uint32_t widget) { return ReadIntOr(widget + kWidgetValue, 0); }

std::string PersonalityWidgetName(uint32_t widget) { return ReadGameStringUtf8(widget + kWidgetName); }

// Gives -1 when the widget's owner is not the design screen or when the points cannot be read.
int32_t PersonalityPointsLeft(uint32_t widget) {
  const uint32_t owner = ReadPointerOr(widget + kWidgetOwner, 0);
  if (!IsDesignCharacter(owner)) return -1;
  return ReadIntOr(owner + kPointsLeft, -1);
}

// Clicks in widget coordinates: the last column for a positive direction, otherwise the first,
// always at mid height. A widget 100 wide and 20 high is clicked at (99, 10) or (0, 10).
bool StepPersonality(uint32_t widget, int32_t direction) {
  const GameRect rect = WindowRect(widget);
  const int32_t x = direction > 0 ? rect.right - rect.left - 1 : 0;
  const int32_t y = (rect.bottom - rect.top) / 2;
  return ClickWindowHovered(widget, x, y);
}

std::vector<uint32_t> DesignCharacterButtons(uint32_t screen) {
  if (!IsDesignCharacter(screen)) return {};
  std::vector<uint32_t> buttons;
  buttons.reserve(std::size(DesignButtonOffsets));
  for (uint32_t offset : DesignButtonOffsets) buttons.push_back(ReadPointerOr(screen + offset, 0));
  return buttons;
}

uint32_t DesignPersonalityWindow(uint32_t screen) {
  return IsDesignCharacter(screen) ? ReadPointerOr(screen + kPersonalityWindow, 0) : 0;
}

// Compares the button with the pointers stored in the head arrow fields, then the body ones. which
// is written only on a match.
bool DesignArrowWhich(uint32_t screen, uint32_t button, int32_t& which) {
  if (button == 0 || !IsDesignCharacter(screen)) return false;
  for (uint32_t offset : kHeadArrows)
    if (ReadPointerOr(screen + offset, 0) == button) return which = 0, true;
  for (uint32_t offset : kBodyArrows)
    if (ReadPointerOr(screen + offset, 0) == button) return which = 1, true;
  return false;
}

bool DesignOutfitChoice(uint32_t screen, int32_t which, OutfitChoice& out) {
  if (!IsDesignCharacter(screen)) return false;
  // The global object is found through an address resolved for this game build. Its +120 and +124
  // fields hold the head and body lists.
  const uint32_t lists = ReadPointerOr(GameAddress(kGameCasListsObject), 0);
  if (lists == 0) return false;
  const uint32_t list = ReadPointerOr(lists + (which == 0 ? kHeadListField : kBodyListField), 0);
  uint32_t begin = 0;
  int32_t count = 0;
  if (!ReadOutfitList(list, begin, count)) return false;
  const int32_t index = ReadIntOr(screen + (which == 0 ? kHeadIndex : kBodyIndex), -1);
  // An index outside the list gives false and leaves out untouched.
  if (index < 0 || index >= count) return false;
  out.count = count;
  out.index = index;
  out.name = EntryName(begin, index);
  return true;
}

const OutfitDialogLayout* OutfitDialogRow(uint32_t window) {
  if (window == 0) return nullptr;
  for (const OutfitDialogLayout& row : OutfitDialogTable)
    if (IsA(window, row.dialog_class)) return &row;
  return nullptr;
}

uint32_t OutfitPreviewWindow(uint32_t dialog) {
  const OutfitDialogLayout* row = OutfitDialogRow(dialog);
  return row == nullptr ? 0 : ReadPointerOr(dialog + row->preview, 0);
}

bool IsOutfitDialogArrow(uint32_t dialog, uint32_t button) {
  if (button == 0) return false;
  const OutfitDialogLayout* row = OutfitDialogRow(dialog);
  if (row == nullptr) return false;
  return ReadPointerOr(dialog + row->first_arrow, 0) == button || ReadPointerOr(dialog + row->second_arrow, 0) == button;
}

// Needs a preview, a matching signature, an owner and a known selector before the game call, whose
// return is the current index.
bool CurrentOutfitIndex(uint32_t dialog, OutfitChoice& out) {
  const OutfitDialogLayout* row = OutfitDialogRow(dialog);
  if (row == nullptr) return false;
  const uint32_t preview = ReadPointerOr(dialog + row->preview, 0);
  if (preview == 0 || !SignatureOk(kCurrentIndexFunction)) return false;
  const uint32_t owner = ReadPointerOr(preview + kPreviewOwner, 0);
  if (owner == 0) return false;
  const uint32_t offset = OutfitListOffset(ReadIntOr(preview + kPreviewSelector, 0));
  if (offset == 0) return false;
  uint32_t result = 0;
  if (!CallGameFunction(kCurrentIndexFunction, GameCallForm::kThiscall, preview, {}, &result)) return false;
  const int32_t current = static_cast<int32_t>(result);
  uint32_t begin = 0;
  int32_t count = 0;
  if (!ReadOutfitList(ReadPointerOr(owner + offset, 0), begin, count)) return false;
  out.count = count;
  out.index = current;
  out.name.clear();
  // -1 counts as success with an empty name. Any other out-of-range index fails, with count and
  // index already written.
  if (current < 0 || current >= count) return current == -1;
  out.name = EntryName(begin, current);
  return true;
}

// Gives -1 unless the dialog is the transform dialog, the button is one of its two arrows, and the
// look field holds 0 to 7.
int32_t TransformLookIndex(uint32_t dialog, uint32_t button) {
  if (button == 0 || dialog == 0 || !IsA(dialog, kTransformClass)) return -1;
  if (ReadPointerOr(dialog + kTransformArrows[0], 0) != button && ReadPointerOr(dialog + kTransformArrows[1], 0) != button)
    return -1;
  const int32_t look = ReadIntOr(dialog + kTransformLook, -1);
  return look >= 0 && look < kTransformLooks ? look : -1;
}
