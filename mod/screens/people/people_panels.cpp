/*
 * Reads the game's people screens (family panel, job and pet skill subpanels, report card, house
 * ratings, personality, interest and relationship windows) straight from fields at fixed byte
 * offsets in game window objects. ReadPeoplePanels is the per-window step of a WindowWalk: it
 * matches the window against one ClassSet, pre-assigns item kinds to child windows reached through
 * pointer arrays, adds single items for labels and trait windows, and tells the walk whether to
 * look inside. The other functions return values such as gift, motive or trait numbers.
 */
#include "mod/screens/people/people_panels.h"

#include <algorithm>
#include <iterator>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"
#include "mod/game/house/house_ratings.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/people/sim_data.h"
#include "mod/screens/model/window_walker.h"

namespace {

constexpr const char* kPeopleClass = "cWinPeople";
constexpr const char* kButtonClass = "cTSWinBtn";

// The classes ReadPeoplePanels tests on every window of a walk, bit i for name i.
enum PanelClass : uint32_t {
  kPeople = 1u << 0,
  kJobPanel = 1u << 1,
  kDogSkills = 1u << 2,
  kCatSkills = 1u << 3,
  kReportCard = 1u << 4,
  kHousePanel = 1u << 5,
  kPersonality = 1u << 6,
  kInterest = 1u << 7,
  kRelationship = 1u << 8,
};
// Order must follow PanelClass: name i sets bit i in ClassSetBits, so inserting a name here shifts
// every later bit.
constexpr const char* kPanelClassNames[] = {
    kPeopleClass,        "cWinSubpanelJob", "cWinSubpanelDogSkills", "cWinSubpanelCatSkills", "cWinSubpanelReportCard",
    "cWinSubpanelHouse", "cWinPersonality", "cWinInterest",          "cWinRelationship",
};
ClassSet g_panel_classes{kPanelClassNames, std::size(kPanelClassNames), {}, 0};

constexpr uint32_t kPortraitsBegin = 328;
constexpr uint32_t kPortraitsEnd = 332;
constexpr uint32_t kMaxPortraitBytes = 256;  // 64 portraits
constexpr uint32_t kBarsWindow = 344;
constexpr uint32_t kPanelButtons = 436;
constexpr int kPanelButtonSlots = 7;

// Offsets are per window class, so one number means different fields: 480 is a family entry's
// member slots, a member's neighbor id, a motive value, an interest index and a trait index.
constexpr uint32_t kFamilyMembers = 480;
constexpr int kFamilyMemberSlots = 8;
constexpr uint32_t kFamilyName = 528;
constexpr uint32_t kMemberNeighborId = 480;

constexpr uint32_t kGiftCount = 484;
constexpr uint32_t kGiftName = 488;
constexpr uint32_t kGiftDescription = 512;

constexpr uint32_t kMotiveValue = 480;
constexpr uint32_t kMotiveDescription = 524;
constexpr uint32_t kRelationshipLifetime = 488;
constexpr uint32_t kRelationshipDaily = 492;
constexpr uint32_t kInterestIndex = 480;
constexpr uint32_t kInterestLevel = 484;

constexpr uint32_t kJobSkills = 304;
constexpr int kJobSkillCount = 6;
constexpr uint32_t kJobEntries = 316;
constexpr int kJobEntryCount = 4;
constexpr uint32_t kPetSkillsBegin = 304;
constexpr uint32_t kPetSkillsEnd = 308;
constexpr int kMaxPetSkills = 3;
constexpr int kHouseRatingRows = 5;

constexpr uint32_t kTraitIndex = 480;
constexpr uint32_t kTraitNeighborId = 484;
// Each block holds three game strings 24 bytes apart, one per trait band: sim first lines at 540,
// 564 and 588, second lines at 612, 636 and 660; the pet blocks run likewise from 684 and 756.
constexpr uint32_t kSimDescriptions = 540;
constexpr uint32_t kSimDescriptionsSecond = 612;
constexpr uint32_t kPetDescriptions = 684;
constexpr uint32_t kPetDescriptionsSecond = 756;
constexpr uint32_t kStringBytes = 24;
constexpr uint32_t kPersonFlags = 1554;

constexpr uint32_t kNoGroup = 0;

// Returns count entries in slot order, none when count is 0 or negative; slots are not filtered
// here.
std::vector<uint32_t> PointerArray(uint32_t array, int count) {
  std::vector<uint32_t> entries;
  GameVectorWalk walk;
  StartGamePointerWalk(walk, array, static_cast<uint32_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) entries.push_back(GamePointerAt(walk, static_cast<uint32_t>(i)));
  return entries;
}

std::vector<uint32_t> NamedShownChildren(uint32_t window) {
  std::vector<uint32_t> children;
  for (uint32_t child : WindowChildren(window))
    if (WindowVisible(child) && !WindowName(child).empty()) children.push_back(child);
  return children;
}

// Unlike the panel buttons, these arrays sit behind a pointer stored at the offset; a wrong class
// or a zero pointer gives an empty list.
std::vector<uint32_t> FixedArray(uint32_t window, const char* game_class, uint32_t offset, int count) {
  if (!IsA(window, game_class)) return {};
  const uint32_t array = ReadPointerOr(window + offset, 0);
  if (array == 0) return {};
  return PointerArray(array, count);
}

// Hundredths to points: 550 gives 5, 1200 is capped at 10, and -50 gives 0 since integer division
// rounds toward zero.
int32_t ClampedPoints(int16_t word) { return std::min(10, std::max(0, word / 100)); }

}  // namespace

std::vector<uint32_t> FamilyPortraits(uint32_t window) {
  std::vector<uint32_t> portraits;
  if (!IsA(window, kPeopleClass)) return portraits;
  const uint32_t begin = ReadPointerOr(window + kPortraitsBegin, 0);
  const uint32_t end = ReadPointerOr(window + kPortraitsEnd, 0);
  // Rejects a zero begin, a reversed range and any span over 256 bytes; the loop reads only whole
  // 4-byte slots, so a 10-byte span reads two pointers, and only cTSWinBtn objects are kept.
  if (begin == 0 || end < begin || end - begin > kMaxPortraitBytes) return portraits;
  for (uint32_t at = begin; end - at >= 4; at += 4) {
    const uint32_t portrait = ReadPointerOr(at, 0);
    if (IsA(portrait, kButtonClass)) portraits.push_back(portrait);
  }
  return portraits;
}

std::vector<uint32_t> PeoplePanelButtons(uint32_t window) {
  std::vector<uint32_t> buttons;
  if (!IsA(window, kPeopleClass)) return buttons;
  // The seven slots lie inside the people window itself at offset 436, so the window address plus
  // the offset is the array; non-buttons are skipped.
  for (uint32_t button : PointerArray(window + kPanelButtons, kPanelButtonSlots))
    if (IsA(button, kButtonClass)) buttons.push_back(button);
  return buttons;
}

uint32_t PeoplePanelBarsWindow(uint32_t window) {
  return IsA(window, kPeopleClass) ? ReadPointerOr(window + kBarsWindow, 0) : 0;
}

bool IsPeopleBarsLabel(uint32_t window) {
  // Only the plain window class: the panel's text windows derive from it.
  const GameTypeInfo* info = TypeInfoOf(window);
  return info != nullptr && info->class_name == "cTSWin" &&
         (ClassSetBits(g_panel_classes, WindowParent(window)) & kPeople) != 0 && !WindowText(window).empty();
}

std::vector<uint32_t> FamilyMembersOf(uint32_t family_entry) {
  std::vector<uint32_t> members;
  // Same inline layout: eight member slots in the family entry, keeping only visible
  // cPickFamilyItemMember windows.
  for (uint32_t member : PointerArray(family_entry + kFamilyMembers, kFamilyMemberSlots))
    if (IsA(member, "cPickFamilyItemMember") && WindowVisible(member)) members.push_back(member);
  return members;
}

int32_t MemberNeighborId(uint32_t member) { return ReadIntOr(member + kMemberNeighborId, -1); }

std::vector<int32_t> FamilyItemMemberIds(uint32_t family_entry) {
  std::vector<int32_t> ids;
  for (uint32_t member : FamilyMembersOf(family_entry)) ids.push_back(MemberNeighborId(member));
  return ids;
}

std::string FamilyItemName(uint32_t family_entry) { return ReadGameStringUtf8(family_entry + kFamilyName); }

int32_t GiftCount(uint32_t window) { return IsA(window, "cWinGift") ? ReadIntOr(window + kGiftCount, 0) : 0; }

std::string GiftName(uint32_t window) {
  if (!IsA(window, "cWinGift")) return {};
  const std::string name = ReadGameStringUtf8(window + kGiftName);
  return name.empty() ? WindowText(window) : name;
}

std::string GiftDescription(uint32_t window) {
  return IsA(window, "cWinGift") ? ReadGameStringUtf8(window + kGiftDescription) : std::string();
}

int32_t MotiveValue(uint32_t window) { return ReadIntOr(window + kMotiveValue, 0); }

std::string MotiveDescription(uint32_t window) { return ReadGameStringUtf8(window + kMotiveDescription); }

// Returns true in every case and checks no class; both values fall back to 0.
bool RelationshipPanelValues(uint32_t window, int32_t& daily, int32_t& lifetime) {
  daily = ReadIntOr(window + kRelationshipDaily, 0);
  lifetime = ReadIntOr(window + kRelationshipLifetime, 0);
  return true;
}

int32_t InterestIndex(uint32_t window) { return ReadIntOr(window + kInterestIndex, -1); }

int32_t InterestLevel(uint32_t window) { return ReadIntOr(window + kInterestLevel, 0); }

std::vector<uint32_t> JobPanelEntries(uint32_t window) {
  return FixedArray(window, "cWinSubpanelJob", kJobEntries, kJobEntryCount);
}

std::vector<uint32_t> JobSkillEntries(uint32_t window) {
  return FixedArray(window, "cWinSubpanelJob", kJobSkills, kJobSkillCount);
}

std::vector<uint32_t> PetSkillEntries(uint32_t window) {
  std::vector<uint32_t> entries;
  if (!IsA(window, "cWinSubpanelDogSkills") && !IsA(window, "cWinSubpanelCatSkills")) return entries;
  const uint32_t begin = ReadPointerOr(window + kPetSkillsBegin, 0);
  const uint32_t end = ReadPointerOr(window + kPetSkillsEnd, 0);
  // A zero begin or an empty or reversed range gives nothing; otherwise at most three pointers are
  // taken in order, so a five-slot range yields its first three, with no class filter.
  if (begin == 0 || begin >= end) return entries;
  for (uint32_t at = begin; at < end && entries.size() < static_cast<size_t>(kMaxPetSkills); at += 4)
    entries.push_back(ReadPointerOr(at, 0));
  return entries;
}

// The person data word is found by the neighbor id at 484 and the trait index at 480; on a failed
// read value is left untouched and false is returned.
bool PersonalityTraitValue(uint32_t window, int32_t& value) {
  int16_t word = 0;
  if (!ReadPersonDataWord(ReadIntOr(window + kTraitNeighborId, -1), ReadIntOr(window + kTraitIndex, -1), word))
    return false;
  value = ClampedPoints(word);
  return true;
}

bool PersonalityDescriptions(uint32_t window, std::string& first, std::string& second) {
  if (!IsA(window, "cWinPersonality")) return false;
  int16_t word = 0;
  if (!ReadPersonDataWord(ReadIntOr(window + kTraitNeighborId, -1), ReadIntOr(window + kTraitIndex, -1), word))
    return false;
  // Bands: below 300 is 0, 300 to 799 is 1, 800 and up is 2. A word of 550 gives band 1, a 24-byte
  // shift, so a sim reads 564 and 636; a person not found or with flags above 1 reads the pet
  // strings.
  const uint32_t band = word < 300 ? 0 : word < 800 ? 1 : 2;
  const uint32_t person = PersonByNeighbor(ReadIntOr(window + kTraitNeighborId, -1));
  const bool ordinary = person != 0 && static_cast<int16_t>(ReadInt16Or(person + kPersonFlags, 0)) <= 1;
  const uint32_t shift = kStringBytes * band;
  first = ReadGameStringUtf8(window + (ordinary ? kSimDescriptions : kPetDescriptions) + shift);
  second = ReadGameStringUtf8(window + (ordinary ? kSimDescriptionsSecond : kPetDescriptionsSecond) + shift);
  return !first.empty() || !second.empty();
}

// Returns true when the window is one of the people panels, checked in this order so the first
// match wins; only the personality, interest and relationship branches set descend to false,
// keeping the walk out of their children.
bool ReadPeoplePanels(WindowWalk& walk, uint32_t w, bool& descend) {
  const uint32_t classes = ClassSetBits(g_panel_classes, w);
  if (classes & kPeople) {
    PreassignWindows(walk, FamilyPortraits(w), kItemFamilyPortrait, kNoGroup, 0);
    PreassignWindows(walk, PeoplePanelButtons(w), kItemPanelButton, kGroupSimPanels, 1);
    const uint32_t bars = PeoplePanelBarsWindow(w);
    // Kept on the walk so bar labels handled later in the same walk are grouped under the bars
    // window while it is shown, else under kGroupSimPanels.
    walk.bars_group = bars != 0 && WindowVisible(bars) ? bars : 0;
    return true;
  }
  if (classes & kJobPanel) {
    PreassignWindows(walk, JobPanelEntries(w), kItemJobEntry, kGroupJob, 0);
    PreassignWindows(walk, JobSkillEntries(w), kItemSkillEntry, kGroupJob, 0);
    return true;
  }
  if (classes & (kDogSkills | kCatSkills)) {
    PreassignWindows(walk, PetSkillEntries(w), kItemSkillEntry, kNoGroup, 100);
    return true;
  }
  if (classes & kReportCard) {
    PreassignWindows(walk, NamedShownChildren(w), kItemRatingLine, kNoGroup, 0);
    return true;
  }
  if (classes & kHousePanel) {
    const std::vector<uint32_t> children = HousePanelChildren(w);
    // The first five children become house ratings and the rest rating lines: with seven children,
    // five ratings and two lines, the lines given 5 as their last argument.
    const size_t rows = std::min(children.size(), static_cast<size_t>(kHouseRatingRows));
    PreassignWindows(walk, std::vector<uint32_t>(children.begin(), children.begin() + static_cast<ptrdiff_t>(rows)),
                     kItemHouseRating, kGroupHouse, 0);
    PreassignWindows(walk, std::vector<uint32_t>(children.begin() + static_cast<ptrdiff_t>(rows), children.end()),
                     kItemRatingLine, kGroupHouse, static_cast<int32_t>(rows));
    return true;
  }
  if (IsPeopleBarsLabel(w)) {
    // Only the first bars label in a walk becomes a mood item; later ones are still claimed by
    // returning true but add nothing.
    if (!walk.bars_seen) {
      AddScreenItem(walk, w, kItemMoodLabel, WindowText(w), 0, walk.bars_group != 0 ? walk.bars_group : kGroupSimPanels);
      walk.bars_seen = true;
    }
    return true;
  }
  if (classes & kPersonality) {
    AddScreenItem(walk, w, kItemPersonality, WindowName(w), 0, kNoGroup);
    descend = false;
    return true;
  }
  if (classes & kInterest) {
    AddScreenItem(walk, w, kItemInterest, WindowText(w), 0, kNoGroup);
    descend = false;
    return true;
  }
  if (classes & kRelationship) {
    AddScreenItem(walk, w, kItemRelationship, WindowText(w), 0, kNoGroup);
    descend = false;
    return true;
  }
  return false;
}
