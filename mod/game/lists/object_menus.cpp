/*
 * Acts on the lot browser's current thing through the game's picker at the fixed screen point.
 * Each public action starts with RequireLot, which speaks and gives up when FindObjectModule
 * returns 0. OpenCurrentObjectMenu asks the game for the thing's menu and speaks
 * ListObjectInteractions only when no pie menu is reported since the request. Walking primes the
 * next pie menu to answer with its first entry, then clicks, then speaks whether the walk started.
 */
#include "mod/game/lists/object_menus.h"

#include <algorithm>

#include "mod/core/clock.h"
#include "mod/core/log.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/objects/object_calls.h"

namespace {

constexpr int32_t kFirstPieEntry = 0;

void Say(const std::string& text) { Speak(text, false); }

// The one place that words the list of interactions this Sim's kind may not use.
int32_t RefusedListMessage(int32_t person_kind) {
  // Every kind other than a child is told about child-only interactions.
  return person_kind == kPersonChild ? kMsgOnlyAdults : kMsgOnlyChildren;
}

// Linear search; keeps the first occurrence's order and drops repeated names.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

void SendSimTo(int32_t x, int32_t y) {
  // Primed before WalkTo, so that the menu the walk click opens is answered with its first entry.
  GameModelNeighbours().answer_next_pie_menu(kFirstPieEntry);
  const bool ok = WalkTo(x, y, kPickerScreenX, kPickerScreenY);
  Say(ModText(ok ? kMsgWalking : kMsgCannotWalk));
}

}  // namespace

bool RequireLot() {
  if (FindObjectModule() != 0) return true;
  Say(ModText(kMsgNotLot));
  return false;
}

// Empty input gives an empty string; a single part comes back unchanged.
std::string JoinWithCommas(const std::vector<std::string>& parts) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += parts[i];
  }
  return joined;
}

// With no selected Sim, or an unreadable list, only kMsgNoInteractions is returned. Otherwise each
// distinct name goes into the allowed or the refused list for the Sim's kind. The result is
// kMsgNoInteractions followed by up to two sentences: refused names first, then allowed names
// reported as not available right now.
std::string ListObjectInteractions(const ObjectInfo& thing) {
  const uint32_t sim = SelectedPerson();
  std::vector<InteractionEntry> entries;
  if (sim == 0 || !ReadInteractions(thing, entries)) return ModText(kMsgNoInteractions);
  if (entries.empty()) return ModText(kMsgNoInteractionsNothingCan);
  const int32_t kind = PersonKind(sim);
  std::vector<std::string> allowed;
  std::vector<std::string> refused;
  for (const InteractionEntry& entry : entries)
    AddOnce(InteractionAvailable(kind, entry) ? allowed : refused, entry.name);
  std::string result = ModText(kMsgNoInteractions);
  if (!refused.empty()) result += ". " + FormatString(ModText(RefusedListMessage(kind)), JoinWithCommas(refused));
  if (!allowed.empty()) result += ". " + FormatString(ModText(kMsgNotAvailableRightNow), JoinWithCommas(allowed));
  LogLine("no interactions for #%d: %s", thing.id, result.c_str());
  return result;
}

void OpenCurrentObjectMenu() {
  if (!RequireLot()) return;
  ObjectInfo thing;
  if (!FindCurrentLotThing(thing)) {
    Say(ModText(kMsgNoObjectsHere));
    return;
  }
  // Taken before the open call, so a menu that opens during the call still counts.
  const uint64_t asked = NowMs();
  const bool opened = OpenObjectMenu(thing, kPickerScreenX, kPickerScreenY);
  // The navigator announces a pie menu that opened.
  if (opened && GameModelNeighbours().pie_menu_opened_since(asked)) return;
  // Reached when the open failed or no pie menu was seen since the request.
  Say(ListObjectInteractions(thing));
}

void WalkToCurrentObject() {
  if (!RequireLot()) return;
  ObjectInfo thing;
  if (!FindCurrentLotThing(thing)) {
    Say(ModText(kMsgNoObjectsHere));
    return;
  }
  SendSimTo(thing.x, thing.y);
}

void WalkToPosition(int32_t x, int32_t y) {
  if (!RequireLot()) return;
  SendSimTo(x, y);
}
