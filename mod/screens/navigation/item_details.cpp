/*
 * Builds the detail lines kept for a focused item, and spoken lines for a few special buttons.
 * TextsOf chooses a heading and a body from game string tables by the item's kind, and ItemDetails
 * cleans them and splits the body into sentences. DescribeListItem puts these after the item's own
 * lines, its tooltip and, for lot buttons, house plan lines, and ends with the item's place in its
 * group. House plans are cached per lot number in a file-level map that ClearHousePlanCache
 * empties. MapLine finds the travel map's marked lots by walking the window tree.
 */
#include "mod/screens/navigation/item_details.h"

#include <unordered_map>

#include "mod/core/game_access/class_test.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/windows/dialog_widgets.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/model/groups.h"
#include "mod/screens/windows/lot_card_text.h"
#include "mod/screens/screen_neighbours.h"

namespace {

// Caps how many windows MapLine visits, whatever the tree's size.
constexpr size_t kMapWalkLimit = 1000;
// The total spoken after the look number, e.g. look index 2 reads as look 3 of 8.
constexpr int32_t kLookCount = 8;

// Lot number -> its house plan lines, read from the house file once per screen.
std::unordered_map<int32_t, std::vector<std::string>> g_house_plans;

struct TextPair {
  std::string first;
  std::string second;
};

bool ParentIs(uint32_t window, const char* class_name) {
  const uint32_t parent = WindowParent(window);
  return parent != 0 && IsA(parent, class_name);
}

std::string Live(int32_t list, int32_t index) { return Neighbours().game_string("Live.iff", list, index); }

// Heading and body sit at consecutive indexes of one list.
TextPair LivePair(int32_t list, int32_t first_index) {
  return {Live(list, first_index), Live(list, first_index + 1)};
}

// Each placeholder is replaced at its first occurrence only.
void ReplaceOnce(std::string& text, const std::string& placeholder, const std::string& value) {
  const size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

std::string JobHoursText() {
  ScreenNeighbours& n = Neighbours();
  int32_t start = 0;
  int32_t end = 0;
  // When the game gives no hours, there is no hours line at all.
  if (!n.read_job_hours(start, end)) return std::string();
  std::string text = Live(137, 23);
  // The car comes an hour before work, whatever hour the game gives.
  const int32_t car = static_cast<int32_t>(((static_cast<int64_t>(start) + 23) % 24 + 24) % 24);
  // $CarTime is filled from car, which is (start + 23) mod 24: start 8 gives 7 and start 0 gives
  // 23, and the added 24 keeps negative starts within 0 to 23.
  ReplaceOnce(text, "$Start", n.hour_text(start));
  ReplaceOnce(text, "$End", n.hour_text(end));
  ReplaceOnce(text, "$CarTime", n.hour_text(car));
  return text;
}

TextPair JobTexts(const ScreenItem& item) {
  const std::string name = WindowName(item.window);
  // Index 0 gives a fixed pair when the window's name matches one game string, else only the hours
  // line as body. Index 1 picks one of two bodies by name, index 2 has no texts, and any higher
  // index shares one pair.
  if (item.index == 0) {
    if (name == Live(136, 7)) return LivePair(137, 12);
    return {std::string(), JobHoursText()};
  }
  if (item.index == 1) return {Live(137, 14), Live(137, name == Live(136, 8) ? 24 : 15)};
  if (item.index == 2) return {};
  return LivePair(137, 18);
}

TextPair TextsOf(const ScreenItem& item) {
  ScreenNeighbours& n = Neighbours();
  switch (item.kind) {
    case kItemPlainControl:
      if (ParentIs(item.window, "cWinRoofPanel")) {
        const std::string text = WindowText(item.window);
        // Roof panel controls choose between two heading and body pairs: 14 and 15 when the window
        // text is non-empty and equals the label, else 16 and 17.
        const int32_t a = !text.empty() && text == item.label ? 14 : 16;
        return {n.game_string("UIText.iff", 147, a), n.game_string("UIText.iff", 147, a + 1)};
      }
      return {std::string(), n.gift_description(item.window)};
    case kItemNeed:
      return {std::string(), n.motive_description(item.window)};
    case kItemRelationship:
      return LivePair(132, 1);
    case kItemSkillEntry:
      // Skill indexes below 100 read list 137 from 2*index; from 100 up they read list 172 from
      // 2*index - 200, so index 101 reads indexes 2 and 3.
      if (item.index < 100) return LivePair(137, 2 * item.index);
      return LivePair(172, 2 * item.index - 200);
    case kItemJobEntry:
      return JobTexts(item);
    case kItemPersonality: {
      TextPair pair;
      // A failed read gives no texts rather than partial ones.
      if (!n.personality_descriptions(item.window, pair.first, pair.second)) return {};
      return pair;
    }
    case kItemInterest: {
      const int32_t index = n.interest_index(item.window);
      // A negative interest index means there is no interest text.
      if (index < 0) return {};
      return {std::string(), Live(142, index + 1)};
    }
    case kItemHouseRating:
      return LivePair(135, 2 * item.index);
    case kItemRatingLine:
      // Rating lines are read by their parent panel; under any other parent they have no texts.
      if (ParentIs(item.window, "cWinSubpanelReportCard")) return LivePair(139, 1);
      if (ParentIs(item.window, "cWinSubpanelHouse")) return LivePair(135, 2 * item.index);
      return {};
    default:
      return {};
  }
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

const std::vector<std::string>& HousePlan(int32_t lot_number) {
  auto found = g_house_plans.find(lot_number);
  if (found == g_house_plans.end()) {
    // Each lot's plan is read on first use and kept even when empty; the returned reference stays
    // valid until ClearHousePlanCache, since unordered_map insertions do not move elements.
    found = g_house_plans.emplace(lot_number, Neighbours().house_plan_text(lot_number)).first;
  }
  return found->second;
}

std::string SpellLine(uint32_t button) {
  const uint32_t book = EnclosingMagicBook(button);
  const std::string label = TextFieldLabel(book);
  const std::string text = TextFieldText(book);
  if (!label.empty() && !text.empty()) return label + ". " + text;
  // A single non-empty part is used alone; both empty give an empty line.
  return label.empty() ? text : label;
}

bool IsFilterTab(uint32_t screen, uint32_t button) {
  for (const LotTabPair& pair : Neighbours().lot_buttons_left_to_right(screen)) {
    if (pair.tab == button) return true;
  }
  return false;
}

bool IsDesignButton(uint32_t screen, uint32_t button) {
  for (uint32_t b : Neighbours().design_character_buttons(screen)) {
    if (b == button) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> ItemDetails(const ScreenItem& item) {
  const TextPair texts = TextsOf(item);
  std::vector<std::string> lines;
  // The heading stays one line, while the body becomes one line per non-empty sentence.
  const std::string first = CleanSpeechText(texts.first);
  if (!first.empty()) lines.push_back(first);
  for (const std::string& sentence : SplitSentences(CleanSpeechText(texts.second))) {
    if (!sentence.empty()) lines.push_back(sentence);
  }
  return lines;
}

std::vector<std::string> DescribeListItem(const ScreenItem& item, const ScreenGroup& group, int32_t index) {
  std::vector<std::string> lines;
  // Lot things, their categories and help entries supply all their own lines, so no tooltip or
  // game texts are added for them.
  const bool own_item =
      item.kind == kItemLotThingCategory || item.kind == kItemLotThing || item.kind == kItemHelpEntry;
  if (item.kind == kItemLotThingCategory || item.kind == kItemHelpEntry) {
    lines.push_back(item.label);
  } else if (item.kind == kItemLotThing) {
    lines = Neighbours().object_item_detail_lines(item.index);
  } else if (item.kind == kItemBuildTool) {
    lines = Neighbours().product_details(item.window);
  } else {
    lines.push_back(DescribeItem(item));
  }
  if (item.kind == kItemLotButton) {
    // Lot buttons carry the lot number in index, and it selects the house plan.
    const std::vector<std::string>& plan = HousePlan(item.index);
    lines.insert(lines.end(), plan.begin(), plan.end());
  }
  if (!own_item) {
    const std::string tooltip = CleanSpeechText(WindowText(item.window));
    // The tooltip is skipped when the first line already contains it; each later detail line is
    // added only if not already present.
    if (!tooltip.empty() && (lines.empty() || lines.front().find(tooltip) == std::string::npos)) {
      lines.push_back(tooltip);
    }
    for (const std::string& line : ItemDetails(item)) {
      if (!Contains(lines, line)) lines.push_back(line);
    }
  }
  // Falls back to the label when no line was found, then ends with the position: index 0 in a
  // group of 5 reads as 1 of 5.
  if (lines.empty()) lines.push_back(item.label);
  lines.push_back(FormatString(ModText(kMsgNOfMName), index + 1, static_cast<int32_t>(group.items.size()),
                               GroupName(group)));
  return lines;
}

std::string DescribeTabButton(uint32_t screen, uint32_t button) {
  ScreenNeighbours& n = Neighbours();
  // The checks run in order and the first match gives the line; an empty result means the button
  // is none of these.
  if (IsPickSpellItem(button)) return SpellLine(button);
  if (n.is_outfit_dialog_arrow(button)) return OutfitLine(screen);
  const int32_t look = n.transform_look_index(button);
  if (look >= 0) return FormatString(ModText(kMsgLook), look + 1, kLookCount);
  const uint32_t travel = n.travel_screen_of(screen);
  if (travel != 0 && IsFilterTab(travel, button)) return MapLine(travel);
  const int32_t which = n.design_arrow_which(button);
  if (which >= 0) return SimPreviewLine(screen, which);
  // A selected design character button speaks the selected word and both preview lines, head then
  // body.
  if (IsDesignButton(screen, button) && IsA(button, "cTSWinBtn") && IsWindowSelected(button)) {
    return std::string(ModText(kMsgSelected)) + ". " + SimPreviewLine(screen, 0) + ". " + SimPreviewLine(screen, 1);
  }
  return std::string();
}

std::string MapLine(uint32_t travel_screen) {
  ScreenNeighbours& n = Neighbours();
  const uint32_t mask = n.travel_filter_mask(travel_screen);
  std::vector<std::string> names;
  TreeWalk walk;
  EnterWindow(walk, travel_screen);
  // A depth-first walk with an explicit stack; lot buttons are leaves, and their children are
  // never visited.
  std::vector<uint32_t> stack{travel_screen};
  size_t visited = 0;
  while (!stack.empty() && visited < kMapWalkLimit) {
    const uint32_t window = stack.back();
    stack.pop_back();
    ++visited;
    if (IsA(window, "cWinLotBtn")) {
      const int32_t lot = Neighbours().lot_button_lot_id(window);
      // A lot is named only when it is listed on the travel screen and its kind bits meet the
      // filter mask.
      if (n.is_lot_listed(travel_screen, lot) && (n.lot_button_kind_mask(window) & mask) != 0) {
        ScreenItem item;
        item.window = window;
        item.kind = kItemLotButton;
        item.index = lot;
        names.push_back(LotShortName(item));
      }
      continue;
    }
    ChildCursor children = OpenChildren(window);
    for (uint32_t child = NextNewChild(walk, children); child != 0; child = NextNewChild(walk, children))
      stack.push_back(child);
  }
  // A zero mask gives the no-place message even when names were found.
  if (mask == 0 || names.empty()) return ModText(kMsgNoPlaceKindMap);
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return FormatString(ModText(kMsgMarkedMap), joined);
}

// The short name is cut from the lot card's full text.
std::string LotShortName(const ScreenItem& item) { return ShortNameOfCardText(LotButtonText(item)); }

void ClearHousePlanCache() { g_house_plans.clear(); }
