/*
 * Builds the spoken line for each navigation item. DescribeItem dispatches on the item's kind to a
 * per-kind helper; the helpers read the game windows (names, texts, selection, style word) and the
 * neighbour service's values, and join the parts with the shared message texts. Lot card texts are
 * cached by lot index in g_lot_texts until ClearDescriptionCaches, which also clears the neighbour
 * service's house plan cache. Outfit, pet and appearance lines are built from skin names by
 * BodyKindWord, OutfitLabel and PetBreedName, the last looking its key up in PetBreedTable.
 */
#include "mod/screens/navigation/describer.h"

#include <algorithm>
#include <unordered_map>

#include "mod/core/game_access/class_test.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/screen_neighbours.h"

// Keys are compared in full with a skin name whose leading digits PetBreedName has cut; the first
// equal row gives the breed word, and a name with no row falls back to OutfitLabel.
const PetBreedRow PetBreedTable[kPetBreedRowCount] = {
    {"dog_lab", kMsgLabradorRetriever},
    {"dog_aussie", kMsgAustralianShepherd},
    {"dog_dalmation", kMsgDalmatian},
    {"dog_cairn", kMsgCairnTerrier},
    {"dog_poodle", kMsgPoodle},
    {"dog_jack", kMsgJackRussellTerrier},
    {"dog_springer", kMsgSpringerSpaniel},
    {"dog_setter", kMsgSetter},
    {"dog_greyhound", kMsgGreyhound},
    {"dog_beagle", kMsgBeagle},
    {"dog_rott", kMsgRottweiler},
    {"dog_bulldog", kMsgBulldog},
    {"dog_scottish", kMsgScottishTerrier},
    {"dog_shep", kMsgGermanShepherd},
    {"dog_chihuahua", kMsgChihuahua},
    {"dog_pinkpoodle", kMsgPinkPoodle},
    {"cat_tabby", kMsgTabby},
    {"cat_silver", kMsgSilverTabby},
    {"cat_calico", kMsgCalico},
    {"cat_persian", kMsgPersian},
    {"cat_bluemanx", kMsgBlueManx},
    {"cat_ragdoll", kMsgRagdoll},
    {"cat_siamese", kMsgSiamese},
    {"cat_tortoise", kMsgTortoiseshell},
    {"cat_bombay", kMsgBombay},
    {"cat_spotted", kMsgSpotted},
    {"cat_calicoblk", kMsgBlackCalico},
    {"cat_calicored", kMsgRedCalico},
    {"cat_sphinx", kMsgSphynx},
    {"cat_albino", kMsgWhite2},
    {"cat_tabbybrown", kMsgBrownTabby},
};

// Order matches traits.values: entry i names the value at index i in FamilyMemberLine.
const int kTraitWordIds[5] = {kMsgNeat, kMsgOutgoing, kMsgActive, kMsgPlayful, kMsgNice};

namespace {

// A lot card is laid out by the game on demand: read once per screen.
std::unordered_map<int32_t, std::string> g_lot_texts;

const char* Text(int id) { return ModText(id); }

// Always prefixes ", ", so the line must already hold its first part.
void Join(std::string& line, const std::string& part) {
  line += ", ";
  line += part;
}

std::string WithButton(const std::string& text) { return text + ", " + Text(kMsgButton); }

int32_t SelectedNeighborId() {
  ScreenNeighbours& n = Neighbours();
  return n.neighbor_id_of_person(n.selected_person());
}

// Falls back to the cleaned skin name when the neighbour service has no words for it.
std::string AppearanceWords(const std::string& name) {
  std::string words = Neighbours().describe_appearance(name);
  return words.empty() ? OutfitLabel(name) : words;
}

}  // namespace

// The cache key is only the lot index, so without this a lot on a later screen with the same index
// would reuse the old text.
void ClearDescriptionCaches() {
  g_lot_texts.clear();
  Neighbours().clear_house_plan_cache();
}

std::string ControlLabel(const ScreenItem& item) { return item.label.empty() ? Text(kMsgUnnamed) : item.label; }

// Speaks the first queue entry whose name equals the label; with no match, the label as it stands.
std::string SelectedSimEntryText(const std::string& label) {
  ScreenNeighbours& n = Neighbours();
  for (const ActionQueueEntry& entry : n.read_action_queue(n.selected_person()))
    if (entry.name == label) return n.queue_entry_text(entry);
  return label;
}

// Paused picks the pause button, otherwise the button of the running speed; empty when that button
// is missing.
std::string GameSpeedText(uint32_t view_control) {
  const SpeedButtons speed = Neighbours().read_speed_buttons(view_control);
  const uint32_t button = speed.paused ? Neighbours().pause_button(view_control)
                                       : Neighbours().speed_button(view_control, speed.running);
  if (button == 0) return {};
  return DropShortDashSuffix(WindowText(button));
}

// The fallback "house N" text, with the button's name when it has one, is cached too and stays
// until the caches are cleared.
std::string LotButtonText(const ScreenItem& item) {
  const auto cached = g_lot_texts.find(item.index);
  if (cached != g_lot_texts.end()) return cached->second;
  ScreenNeighbours& n = Neighbours();
  std::string text = n.lot_card_text(item.window);
  if (text.empty()) {
    text = FormatString(Text(kMsgHouse), item.index);
    const std::string name = n.lot_button_name(item.window);
    if (!name.empty()) Join(text, name);
  }
  g_lot_texts[item.index] = text;
  return text;
}

// Which 0 gives the head line, any other value a body line. The 1-based number is computed in 64
// bits: index 2 of count 5 reads "3 of 5".
std::string SimPreviewLine(uint32_t screen, int32_t which) {
  OutfitChoice choice;
  if (!Neighbours().design_outfit_choice(screen, which, choice)) return {};
  const std::string words = AppearanceWords(choice.name);
  const int64_t number = static_cast<int64_t>(choice.index) + 1;
  if (which == 0) return FormatString(Text(kMsgHead), number, choice.count, words);
  const int kind = BodyKindWord(choice.name);
  if (kind != 0) return FormatString(Text(kMsgBody2), number, choice.count, Text(kind), words);
  return FormatString(Text(kMsgBody3), number, choice.count, words);
}

// In the pet dialog a negative index gives no line; elsewhere it gives the worn-now text with the
// count of choices.
std::string OutfitLine(uint32_t dialog) {
  ScreenNeighbours& n = Neighbours();
  OutfitChoice choice;
  if (!n.current_outfit_index(dialog, choice)) return {};
  const int64_t number = static_cast<int64_t>(choice.index) + 1;
  if (n.is_pet_select_dialog(dialog)) {
    if (choice.index < 0) return {};
    return FormatString(Text(kMsgPet), number, choice.count, PetBreedName(choice.name));
  }
  if (choice.index < 0) return FormatString(Text(kMsgOutfitWornNowChoose), choice.count);
  const std::string words = AppearanceWords(choice.name);
  const int kind = BodyKindWord(choice.name);
  if (kind != 0) return FormatString(Text(kMsgOutfit), number, choice.count, Text(kind), words);
  return FormatString(Text(kMsgOutfit2), number, choice.count, words);
}

// Only the part before the first underscore is searched (the whole name when there is none), in
// the order fat, skn, fit, so "xfat_y" gives the heavy word. 0 means none, and callers then use
// the text without a body word.
int BodyKindWord(const std::string& name) {
  const std::string head = name.substr(0, name.find('_'));
  if (head.find("fat") != std::string::npos) return kMsgHeavy;
  if (head.find("skn") != std::string::npos) return kMsgThin;
  if (head.find("fit") != std::string::npos) return kMsgFit;
  return 0;
}

// Drops everything up to the first underscore and turns the rest's underscores into spaces:
// "a_b_c" gives "b c".
std::string OutfitLabel(const std::string& name) {
  const size_t underscore = name.find('_');
  std::string rest = underscore == std::string::npos ? name : name.substr(underscore + 1);
  std::replace(rest.begin(), rest.end(), '_', ' ');
  return CleanSpeechText(rest);
}

// Cuts just after the last digit found up to and including the first underscore: "12dog_lab" gives
// "dog_lab". Digits after that underscore stay, and a name with no underscore keeps its digits.
std::string PetBreedName(const std::string& skin) {
  size_t cut = 0;
  const size_t underscore = skin.find('_');
  if (underscore != std::string::npos) {
    for (size_t i = 0; i <= underscore; ++i)
      if (skin[i] >= '0' && skin[i] <= '9') cut = i + 1;
  }
  const std::string key = skin.substr(cut);
  for (const PetBreedRow& row : PetBreedTable)
    if (key == row.key) return Text(row.message_id);
  return OutfitLabel(skin);
}

// The role word (tab for a panel button, check box for style 2, otherwise button) is added only to
// a labelled button; an unlabelled one reads as the unlabelled-button text. The window name is
// added when it differs from the label, then the state and availability.
std::string ButtonLine(const ScreenItem& item) {
  const bool is_button = IsA(item.window, "cTSWinBtn");
  const int32_t style = is_button ? WindowStyleWord(item.window) : 0;
  std::string line = item.label.empty() ? Text(kMsgUnlabeledButton) : item.label;
  if (is_button && !item.label.empty())
    Join(line, Text(item.kind == kItemPanelButton ? kMsgTab : style == 2 ? kMsgCheckBox : kMsgButton));
  const std::string name = CleanSpeechText(WindowName(item.window));
  if (!name.empty() && name != item.label) Join(line, name);
  if (is_button) {
    const bool selected = IsWindowSelected(item.window);
    if (item.kind == kItemPanelButton) {
      if (selected) Join(line, Text(kMsgSelected2));
    } else if (style == 2) {
      Join(line, Text(selected ? kMsgChecked : kMsgNotChecked));
    } else if (selected) {
      Join(line, Text(kMsgSelected));
    }
    if (!ControlEnabled(item.window)) Join(line, Text(kMsgUnavailable));
  }
  return line;
}

std::string LotButtonLine(const ScreenItem& item) {
  ScreenNeighbours& n = Neighbours();
  std::string line = LotButtonText(item);
  // ", button" goes before the first CRLF so it follows the card's first line; a one-line card
  // gets it at the end.
  const size_t a_break = line.find("\r\n");
  const std::string button = std::string(", ") + Text(kMsgButton);
  if (a_break == std::string::npos)
    line += button;
  else
    line.insert(a_break, button);
  const uint32_t screen = n.travel_screen_of(item.window);
  // Lots that the travel screen does not list get no filter part.
  if (screen == 0 || !n.is_lot_listed(screen, item.index)) return line;
  const uint32_t kinds = n.lot_button_kind_mask(item.window);
  std::string tabs;
  for (const LotTabPair& pair : n.lot_buttons_left_to_right(screen)) {
    // A tab is named when its mask shares a bit with the button's kind mask, in left-to-right
    // order.
    if ((pair.mask & kinds) == 0) continue;
    if (!tabs.empty()) tabs += ", ";
    tabs += WindowText(pair.tab);
  }
  if (tabs.empty()) return line;
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n')) line.pop_back();
  line += !line.empty() && line.back() == '.' ? " " : ". ";
  line += FormatString(Text(kMsgFilters), tabs);
  return line;
}

// Member names come from the cache and empty ones are skipped. The button's text children are
// sorted left to right (name breaks ties); with three or more, the second reads as net worth and
// the third as friends, and the first is not spoken.
std::string FamilyLine(const ScreenItem& item) {
  ScreenNeighbours& n = Neighbours();
  const std::vector<int32_t> ids = n.family_item_member_ids(item.window);
  std::string line = WithButton(n.family_item_name(item.window));
  if (IsWindowSelected(item.window)) Join(line, Text(kMsgSelected));
  line += ". ";
  line += ids.size() == 1 ? std::string(Text(kMsgOneMember)) : FormatString(Text(kMsgMembers), ids.size());
  bool first = true;
  for (int32_t id : ids) {
    const std::string name = n.neighbor_name_cached(id);
    if (name.empty()) continue;
    line += first ? ": " : ", ";
    line += name;
    first = false;
  }
  struct Label {
    int32_t left;
    std::string name;
  };
  std::vector<Label> texts;
  for (uint32_t child : WindowChildren(item.window))
    if (IsA(child, "cTSWinText")) texts.push_back(Label{WindowRect(child).left, WindowName(child)});
  std::sort(texts.begin(), texts.end(),
            [](const Label& a, const Label& b) { return a.left != b.left ? a.left < b.left : a.name < b.name; });
  if (texts.size() > 2) {
    line += std::string(". ") + Text(kMsgNetWorth) + ": " + texts[1].name;
    line += std::string(". ") + Text(kMsgFriends) + ": " + texts[2].name;
  }
  return line;
}

std::string FamilyMemberLine(const ScreenItem& item) {
  ScreenNeighbours& n = Neighbours();
  std::string line = n.neighbor_name_cached(item.index);
  PersonalityTraits traits;
  if (n.read_personality_traits(item.index, traits)) {
    // Traits are spoken only when the read succeeds, as "word value" for each of the five.
    for (int i = 0; i < 5; ++i) {
      line += i == 0 ? ". " : ", ";
      line += FormatString("%s %d", Text(kTraitWordIds[i]), traits.values[i]);
    }
  }
  const std::string bio = CleanSpeechText(n.neighbor_bio_text(item.index));
  if (!bio.empty()) line += ". " + bio;
  return line;
}

// The last sibling budget row whose first text is non-empty and starts with neither '$' nor '-'
// supplies the column heads; both stay empty when no row qualifies.
void BudgetColumnHeads(uint32_t row, std::string& head1, std::string& head2) {
  head1.clear();
  head2.clear();
  for (uint32_t sibling : WindowChildren(WindowParent(row))) {
    if (!IsA(sibling, "cWinBudgetRow")) continue;
    const BudgetRowTexts texts = ReadBudgetRow(sibling);
    if (texts.first.empty() || texts.first[0] == '$' || texts.first[0] == '-') continue;
    head1 = texts.first;
    head2 = texts.second;
  }
}

void AppendPart(std::string& line, const std::string& part) {
  if (part.empty()) return;
  // After an empty line or a trailing colon a space joins the part; otherwise ". " starts a new
  // sentence.
  line += line.empty() || line.back() == ':' ? " " : ". ";
  line += part;
}

// A third text replaces everything. The heads row itself reads "head1, head2"; other rows read the
// label, then each value after its head when both exist.
std::string BudgetRowLine(const ScreenItem& item) {
  const BudgetRowTexts row = ReadBudgetRow(item.window);
  if (!row.third.empty()) return row.third;
  std::string head1;
  std::string head2;
  BudgetColumnHeads(item.window, head1, head2);
  if (!head1.empty() && row.first == head1 && row.second == head2) return head1 + ", " + head2;
  std::string line = item.label;
  AppendPart(line, !head1.empty() && !row.first.empty() ? head1 + ": " + row.first : row.first);
  AppendPart(line, !head2.empty() && !row.second.empty() ? head2 + ": " + row.second : row.second);
  return line;
}

std::string StatusEntryLine(const ScreenItem& item) {
  ScreenNeighbours& n = Neighbours();
  switch (item.index) {
    // Index 0 is the view control text, 1 funds, 2 game speed, 3 a name and value, 4 the camera
    // status.
    case 0: return Neighbours().view_control_text(item.window);
    case 1: {
      const std::string funds = n.is_unlimited_funds() ? Text(kMsgNoFamilyUnlimitedFunds) : WindowName(item.window);
      return WithButton(FormatString(Text(kMsgNameColonValue), item.label, funds));
    }
    // Game speed is read from the entry's parent, taken as the view control.
    case 2: return GameSpeedText(WindowParent(item.window));
    case 3: return FormatString(Text(kMsgNameColonValue), item.label, WindowName(item.window));
    case 4: return n.camera_status_text();
    default: return item.label;
  }
}

std::string BarsLine(const ScreenItem& item) {
  ScreenNeighbours& n = Neighbours();
  int32_t mood = 0;
  // When the mood cannot be read, only the label is spoken.
  if (!n.read_sim_mood(SelectedNeighborId(), mood)) return item.label;
  const int64_t bars = n.relationship_bars(mood);
  // Positive bars read as green, negative as red with the sign dropped (-3 reads as 3 red), and
  // zero as neutral.
  if (bars >= 1) return FormatString(Text(kMsgNameBarsGreen), item.label, bars);
  if (bars < 0) return FormatString(Text(kMsgNameBarsRed), item.label, -bars);
  return FormatString(Text(kMsgNeutral), item.label);
}

std::string SkillLine(const ScreenItem& item) {
  ScreenNeighbours& n = Neighbours();
  const int32_t id = SelectedNeighborId();
  int32_t value = 0;
  if (!n.read_skill_value(id, item.index, value)) return item.label;
  // Values are in hundredths and truncated: 550 reads as 5 of 10, and the promotion need the same
  // way.
  std::string line = FormatString(Text(kMsgNameNOf10), item.label, value / 100);
  int32_t need = 0;
  // Pets' skills (100 and up) have no career.
  if (item.index < 100 && n.read_promotion_need(id, item.index, need) && need > 0)
    Join(line, FormatString(Text(kMsgNextPromotionNeeds), need / 100));
  return line;
}

std::string JobEntryLine(const ScreenItem& item) {
  const std::string name = WindowName(item.window);
  // Index 0 or less reads the window name alone; 1 is pay, 2 performance, 3 and above family
  // friends.
  if (item.index <= 0) return name.empty() ? Text(kMsgUnlabeledButton) : name;
  const int word = item.index == 1 ? kMsgPay : item.index == 2 ? kMsgPerformance : kMsgFamilyFriends;
  return name.empty() ? std::string(Text(word)) : FormatString(Text(kMsgNameColonValue), Text(word), name);
}

std::string SimPreview(const ScreenItem& item) {
  const uint32_t parent = WindowParent(item.window);
  const std::string head = std::string(Text(kMsgSimPreview)) + ": ";
  const uint32_t preview = Neighbours().outfit_preview_window(parent);
  // The dialog's outfit preview window reads its outfit line; any other preview reads its head and
  // body lines.
  if (preview != 0 && preview == item.window) return head + OutfitLine(parent);
  return head + SimPreviewLine(parent, 0) + ". " + SimPreviewLine(parent, 1);
}

std::string DescribeItem(const ScreenItem& item) {
  ScreenNeighbours& n = Neighbours();
  const std::string& label = item.label;
  switch (item.kind) {
    case kItemPlainControl:
      if (Neighbours().is_tutorial_dialog_label(item)) return WithButton(Text(kMsgHideTutorialText));
      return ButtonLine(item);
    case kItemPanelButton:
    case kItemFamilyPortrait: return ButtonLine(item);
    case kItemText: return label;
    case kItemLotButton: return LotButtonLine(item);
    case kItemFamily: return FamilyLine(item);
    case kItemNeed: {
      // In 64 bits: a damaged motive value must not overflow.
      const int64_t percent = (static_cast<int64_t>(n.motive_value(item.window)) + 100) / 2;
      return FormatString(Text(kMsgPercent), label, percent);
    }
    case kItemQueuedAction: return WithButton(FormatString(Text(kMsgQueued), SelectedSimEntryText(label)));
    case kItemTutorialIcon: return WithButton(Text(kMsgHelpSystemTip));
    case kItemPieEntry:
    case kItemHelpEntry: return WithButton(label);
    case kItemBudgetRow: return BudgetRowLine(item);
    case kItemStatusEntry: return StatusEntryLine(item);
    case kItemMoodLabel: return BarsLine(item);
    case kItemRelationship: {
      int32_t daily = 0;
      int32_t lifetime = 0;
      if (!n.relationship_panel_values(item.window, daily, lifetime)) return label;
      return FormatString(Text(kMsgDailyLifetime), label, daily, lifetime);
    }
    case kItemSkillEntry: return SkillLine(item);
    case kItemJobEntry: return JobEntryLine(item);
    case kItemPersonality: {
      int32_t value = 0;
      if (!n.personality_trait_value(item.window, value)) return label;
      return FormatString(Text(kMsgNameNOf10), label, value);
    }
    case kItemInterest: return FormatString(Text(kMsgNameNOf10), label, n.interest_level(item.window));
    case kItemHouseRating: {
      HouseRatings ratings;
      // Indexes 0 to 4 are size, furnishings, yard, upkeep and layout; any other index, or a
      // failed read, gives the label.
      if (item.index < 0 || item.index > 4 || !n.read_house_ratings(ratings)) return label;
      const int32_t values[] = {ratings.size, ratings.furnishings, ratings.yard, ratings.upkeep, ratings.layout};
      return FormatString(Text(kMsgNameNOf10), label, values[item.index]);
    }
    case kItemRatingLine:
      // A line on a report card subpanel is prefixed with the report card word.
      if (IsA(WindowParent(item.window), "cWinSubpanelReportCard"))
        return std::string(Text(kMsgReportCard)) + ": " + WindowName(item.window);
      return WindowName(item.window);
    case kItemTextField: {
      const std::string text = TextEditText(item.window);
      // An empty field reads as the blank word.
      return FormatString(Text(kMsgTextField), label, text.empty() ? std::string(Text(kMsgBlank)) : text);
    }
    case kItemValuePicker: {
      std::string line = label;
      Join(line, Text(kMsgSlider));
      Join(line, FormatString(Text(kMsgNOf10), n.personality_value(item.window)));
      return line;
    }
    case kItemSimPreview: return SimPreview(item);
    case kItemFamilyMember: return FamilyMemberLine(item);
    case kItemCheckBox: {
      std::string line = ControlLabel(item);
      Join(line, Text(kMsgCheckBox));
      Join(line, Text(FirstButtonChildSelected(item.window) ? kMsgChecked : kMsgNotChecked));
      return line;
    }
    case kItemSlider: {
      const SliderRange range = ReadSliderRange(item.window);
      std::string line = ControlLabel(item);
      Join(line, Text(kMsgSlider));
      // In 64 bits: a damaged range must not overflow.
      Join(line, FormatString(Text(kMsgNOfM), static_cast<int64_t>(range.value) - range.minimum,
                              static_cast<int64_t>(range.maximum) - range.minimum));
      return line;
    }
    case kItemStepper: {
      std::string line = label;
      // With no label the line starts with the value picker word, without a leading comma.
      if (!line.empty()) line += ", ";
      line += Text(kMsgValuePicker);
      Join(line, CleanSpeechText(WindowName(item.window)));
      return line;
    }
    case kItemBuildTool: return n.product_button_line(item.window);
    // Kinds with no line of their own read their label.
    default: return label;
  }
}
