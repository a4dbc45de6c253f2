/*
 * Follows whatever the move tool holds, from a catalogue purchase or a picked-up lot object until
 * it is dropped, put back, sold or cancelled, and runs the keys that act on it. Each PlacementTick
 * compares the hand's identity with the one in the shared Placement() record; a new identity goes
 * through AnnounceMoving, which finds the placement areas and speaks a start line. Spot mode walks
 * those precomputed spots, and free mode moves a free position tile by tile. g_timers carries what
 * must outlive a reset: the hold window, the identity just forgotten and where a moved object
 * stood. Call ForgetPlacement before a purchase repeats so the next tick starts fresh but ignores
 * the game's own swap.
 */
#include "mod/house/placement/placement.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "mod/core/clock.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/game/lists/lot_captions.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/objects/objects.h"
#include "mod/house/cues/tile_cues.h"
#include "mod/house/house_services.h"
#include "mod/house/placement/placement_spots.h"
#include "mod/house/placement/placement_state.h"
#include "mod/house/placement/placement_words.h"
#include "mod/house/reach/reach_grid.h"
#include "mod/house/reach/spot_search.h"
#include "mod/house/reach/spot_words.h"
#include "mod/house/tools/catalog.h"
#include "mod/house/tools/move_tool.h"

namespace {

// Enter on a product button: the identity that was in hand is not started again
// for this long, so the game's own swap of the purchase is not announced twice.
constexpr uint64_t kForgottenMs = 400;
// Throttles the verbose log in PlacementTick when the tool is placing but no object is in hand, to
// at most one line every 5000 ms.
constexpr uint64_t kNoObjectLogEveryMs = 5000;

// Written by PickUpForMove, HoldPlacementFor and ForgetPlacement, read by the tick and
// EnterFreeMode, and shared through Timers(); moved_from_x is -1 when no pick-up position is
// pending.
PlacementTimers g_timers;

// Whether a time still lies ahead of now, as a difference of tick counts.
bool Before(uint64_t now, uint64_t until) { return static_cast<int64_t>(until - now) > 0; }

// Gives each step of MoveHeldObject a unit move per axis: dx=-2 gives -1, dy=0 gives 0.
int32_t Sign(int32_t value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// Empty when the catalogue product cannot be read, so PlaceHeldObject falls back to the object's
// own name.
std::string PurchaseName() {
  CatalogProduct product;
  return HeldProduct(product) ? product.name : std::string();
}

// A purchase opens with its product (null when unreadable) and the current funds; a moved object
// opens with its name and sale value.
std::string StartOpening(uint32_t held) {
  if (IsPlacingPurchase()) {
    CatalogProduct product;
    const bool known = HeldProduct(product);
    return PurchaseOpening(known ? &product : nullptr, ReadFunds());
  }
  return MovingOpening(HeldObjectName(), ObjectSaleValue(held));
}

// The words after a drop about how the object is used, read only when they will be said.
void ReadUseFacts(uint32_t held, PlacedFacts& facts) {
  // Seating objects get their purpose and others the seat they belong to; the reach check runs
  // only when neither gives any text.
  ObjectInfo info;
  facts.seated = ReadObjectInfo(held, info) && (info.function_flags & kSeatingFlag) != 0;
  facts.use_text = facts.seated ? SeatPurpose(held) : SeatOfObject(held);
  if (facts.use_text.empty()) facts.reach = CheckPlacedReach(held);
}

// Reads fits_here, which DescribePlacement sets, so call this after a description.
void CueFreePosition() {
  const PlacementState& p = Placement();
  CueTile(CurrentViewLevel(), p.free_x, p.free_y, HeldObject());
  CueFits(p.fits_here);
}

// The free position the first arrow starts from; true when that arrow is spent
// going back to where a moved object stood.
bool EnterFreeMode() {
  PlacementState& p = Placement();
  // Only for a moved object whose pick-up tile was recorded; moved_from is cleared afterwards, so
  // later entries into free mode start from the spot instead.
  if (!IsPlacingPurchase() && g_timers.moved_from_x >= 0) {
    p.free_x = g_timers.moved_from_x;
    p.free_y = g_timers.moved_from_y;
    p.free_direction = g_timers.moved_from_facing;
    p.free_mode = true;
    p.announced_room = -1;
    const std::string text = DescribePlacement(true);
    SetDetails({text});
    Speak(FormatString(ModText(kMsgWhereWas), text), false);
    CueFreePosition();
    g_timers.moved_from_x = -1;
    g_timers.moved_from_y = -1;
    return true;
  }
  // With no spot, the selected Sim's tile is used; when that cannot be read either, free_x and
  // free_y keep their old values.
  if (const PlacementSpot* spot = CurrentSpot()) {
    p.free_x = spot->x;
    p.free_y = spot->y;
    p.free_direction = spot->direction >= 0 ? spot->direction : ObjectFacing(HeldObject());
  } else {
    ObjectInfo sim;
    if (ReadObjectInfo(SelectedPerson(), sim)) {
      const TilePosition tile = InfoTile(sim);
      p.free_x = tile.x;
      p.free_y = tile.y;
      p.free_direction = ObjectFacing(HeldObject());
    }
  }
  p.free_mode = true;
  return false;
}

}  // namespace

PlacementTimers& Timers() { return g_timers; }

// Checks run in order: hold window, empty hand, no object handle (the move tool gets a chance to
// take it up), same identity, then the just-forgotten identity; only a new identity reaches
// AnnounceMoving.
void PlacementTick() {
  const uint64_t now = NowMs();
  PlacementState& p = Placement();
  // Before compares tick counts as a signed difference, so hold_until 0, as ForgetPlacement leaves
  // it, never counts as ahead.
  if (Before(now, g_timers.hold_until)) {
    // A press on the build and buy panel can leave the game holding a purchase the
    // player never chose.
    if (IsPlacingPurchase()) {
      CancelCatalogPurchase();
      ResetPlacement();
    }
    return;
  }
  if (!IsHoldingSomething()) {
    if (p.identity != 0) ResetPlacement();
    return;
  }
  uint32_t held = HeldObject();
  if (held == 0) {
    if (!EnsureMoveToolPlacing()) {
      if (now - g_timers.no_object_logged_at > kNoObjectLogEveryMs) {
        LogVerbose("buy: placing, but no held object");
        g_timers.no_object_logged_at = now;
      }
      return;
    }
    held = HeldObject();  // the move tool may have just taken it up
    if (held == 0) return;
  }
  const uint32_t identity = HeldIdentity();
  // The same identity with a new object handle keeps the placement and puts the new handle back on
  // the current spot.
  if (identity == p.identity) {
    if (held != p.held_object) {
      p.held_object = held;
      GoToSpot();
    }
    return;
  }
  // Example: forgotten at 1000 ms, now 1300 ms gives 300 < 400 and is skipped; at 1400 ms the
  // identity is announced as new.
  if (p.identity == 0 && identity == g_timers.forgotten_identity && now - g_timers.forgotten_at < kForgottenMs)
    return;
  AnnounceMoving(held);
}

// While this window runs, the tick only cancels any purchase in hand.
void HoldPlacementFor(uint32_t duration_ms) { g_timers.hold_until = NowMs() + duration_ms; }

// Leaves the record and the move tool untouched; with identity 0, the next tick treats the hand as
// new, apart from the 400 ms grace for the same identity.
void ForgetPlacement() {
  PlacementState& p = Placement();
  g_timers.forgotten_identity = p.identity;
  g_timers.hold_until = 0;
  g_timers.forgotten_at = NowMs();
  p.identity = 0;
}

bool IsPlacingObject() { return IsHoldingSomething() && HeldObject() != 0; }

// The record is cleared first, then filled with the object, its identity and the areas. Placement
// starts at the first area and its first spot only when some area has spots. Without any area the
// reason is the plain does-not-fit text; otherwise it is the first area's failure.
void AnnounceMoving(uint32_t held) {
  ClearPlacementState();
  PlacementState& p = Placement();
  p.held_object = held;
  p.identity = HeldIdentity();
  p.areas = FindPlacementSpots();
  StartFacts start;
  start.opening = StartOpening(held);
  start.has_spot = std::any_of(p.areas.begin(), p.areas.end(), [](const PlacementArea& a) { return !a.spots.empty(); });
  if (start.has_spot) {
    p.area_index = 0;
    p.spot_index = 0;
    GoToSpot();
    const PlacementSpot* spot = CurrentSpot();
    // The footprint is spoken only for spots that cover more than one distinct tile.
    if (spot != nullptr && DistinctTiles(spot->footprint).size() > 1) start.footprint = SpotFootprintText(*spot);
    start.area_line = DescribePlacementArea();
    SpeakWithSpotList(StartLine(start));
    return;
  }
  start.reason = p.areas.empty() ? std::string(ModText(kMsgDoesNotFit)) : PlacementFailureText(p.areas.front());
  Speak(StartLine(start), false);
}

// Move-tool overrides are ended only when a placement was open. The pick-up position survives
// while something is still held, so EnterFreeMode can return to it.
void ResetPlacement() {
  if (Placement().identity != 0) EndMoveToolOverrides();
  ClearPlacementState();
  if (!IsHoldingSomething()) {
    g_timers.moved_from_x = -1;
    g_timers.moved_from_y = -1;
  }
}

std::string HeldObjectName() {
  ObjectInfo info;
  return ReadObjectInfo(HeldObject(), info) ? ObjectDisplayName(info) : std::string();
}

// Free mode drops at the free position and facing, spot mode at the current spot; with no spot,
// the key just re-shows the area.
void PlaceHeldObject() {
  PlacementState& p = Placement();
  int32_t x = p.free_x, y = p.free_y, direction = p.free_direction;
  if (!p.free_mode) {
    const PlacementSpot* spot = CurrentSpot();
    if (spot == nullptr) {
      StepPlacementSpot(0);
      return;
    }
    x = spot->x;
    y = spot->y;
    direction = spot->direction;
  }
  PlacedFacts facts;
  facts.purchase = IsPlacingPurchase();
  if (facts.purchase) facts.name = PurchaseName();
  if (facts.name.empty()) facts.name = HeldObjectName();
  const uint32_t held = HeldObject();
  const int32_t level = CurrentViewLevel();
  facts.portal = IsPortal(held);
  // A door counts as set in a wall when its facing is known and the target tile has a wall on the
  // side BackWallBit picks for that facing.
  facts.door_in_wall = facts.portal && IsDoor(held) && direction >= 0 &&
                       (WallMaskAt(level, x, y) & BackWallBit(direction)) != 0;
  // Taken out before the drop as for every move; the drop itself still reads the
  // cursor object, which only the real game can show to be safe.
  RemoveCursorObject();
  if (direction >= 0) TurnHeldObject(direction);
  const int32_t code = DropHeldObject(x, y);
  // A refused drop keeps the placement open and shows the object again where it was aimed.
  if (code != 0) {
    SayAndRecord(RefusedDropLine(ToolErrorText(code)));
    if (p.free_mode)
      MoveHeldObjectTo(x, y);
    else
      GoToSpot();
    return;
  }
  p.free_mode = false;
  // Funds are read after the drop so the line reports the new balance.
  if (facts.purchase) {
    MarkJustBought(held);
    facts.funds = ReadFunds();
  }
  if (facts.door_in_wall)
    facts.door_use = CheckDoorUse(x, y, direction, level, &facts.door_blocker);
  else if (!facts.portal)
    ReadUseFacts(held, facts);
  // With identity 0, the next tick announces whatever is now in hand, such as a repeat of the
  // purchase.
  p.identity = 0;
  facts.another_in_hand = IsHoldingSomething() && HeldObject() != 0;
  SayAndRecord(PlacedLine(facts));
}

// Returns false only when the hand is empty. The name is read before Escape, because afterwards
// nothing is held.
bool CancelPlacement() {
  if (!IsHoldingSomething()) return false;
  if (IsPlacingPurchase()) {
    CancelCatalogPurchase();
    ResetPlacement();
    SayAndRecord(ModText(kMsgPurchaseCancelled));
    return true;
  }
  const std::string name = HeldObjectName();
  SendEscapeToMoveTool();
  ResetPlacement();
  SayAndRecord(FormatString(ModText(kMsgPutBack), name));
  return true;
}

void SellHeldObject() {
  if (!IsHoldingSomething()) return;
  // A purchase cannot be sold, so it is cancelled instead.
  if (IsPlacingPurchase()) {
    CancelPlacement();
    return;
  }
  const std::string name = HeldObjectName();
  const FundsFact before = ReadFunds();
  // Counts as sold only when Delete was sent and the hand is then empty; SaleLine compares funds
  // from before and after.
  if (!SendDeleteToMoveTool() || HeldObject() != 0) {
    Speak(ModText(kMsgCannotSold), false);
    return;
  }
  ResetPlacement();
  SayAndRecord(SaleLine(name, before, ReadFunds()));
}

void MoveHeldObject(int32_t dx, int32_t dy, int32_t through_walls) {
  if (!IsHoldingSomething() || HeldObject() == 0) return;
  PlacementState& p = Placement();
  // The first arrow may be spent on returning the object to where it stood.
  if (!p.free_mode && EnterFreeMode()) return;
  const int32_t level = CurrentViewLevel();
  // The step count is the larger of |dx| and |dy|, taken in 64 bits so that the most negative
  // int32 cannot overflow.
  const int64_t steps = std::max(std::abs(int64_t{dx}), std::abs(int64_t{dy}));
  const int32_t step_x = Sign(dx), step_y = Sign(dy);
  std::string why;
  int64_t taken = 0;
  // Stops at the first step that leaves the inner lot or, unless through_walls is set, is blocked;
  // why then holds the reason.
  for (; taken < steps; ++taken) {
    const int32_t next_x = p.free_x + step_x, next_y = p.free_y + step_y;
    if (!IsInnerTile(next_x, next_y)) break;
    if (through_walls == 0 && IsStepBlocked(level, p.free_x, p.free_y, step_x, step_y, &why)) break;
    p.free_x = next_x;
    p.free_y = next_y;
  }
  // When nothing moved, a blocked step is reported with its reason; otherwise the lot's edge is
  // reported.
  if (taken == 0) {
    if (!why.empty()) {
      Speak(why, false);
      CueBlocked();
    } else {
      Speak(ModText(kMsgEdgeLot), false);
      CueEdge();
    }
    return;
  }
  std::string text = DescribePlacement(false);
  if (!why.empty()) text += ". " + why;
  SetDetails({text});
  Speak(text, false);
  CueFreePosition();
}

// Spot mode turns among the current area's spots that share this tile, ordered by direction;
// stable_sort keeps list order for equal directions.
void TurnOnSpot(int32_t delta) {
  PlacementState& p = Placement();
  if (p.free_mode) {
    TurnFreePosition(delta);
    return;
  }
  const PlacementSpot* spot = CurrentSpot();
  if (spot == nullptr) {
    StepPlacementSpot(0);
    return;
  }
  const PlacementArea& area = *CurrentArea();
  std::vector<int32_t> candidates;
  for (size_t i = 0; i < area.spots.size(); ++i)
    if (area.spots[i].x == spot->x && area.spots[i].y == spot->y) candidates.push_back(static_cast<int32_t>(i));
  if (candidates.size() < 2) {
    Speak(ModText(kMsgNoOtherDirectionWorks), false);
    return;
  }
  std::stable_sort(candidates.begin(), candidates.end(), [&](int32_t a, int32_t b) {
    return area.spots[static_cast<size_t>(a)].direction < area.spots[static_cast<size_t>(b)].direction;
  });
  const int64_t count = static_cast<int64_t>(candidates.size());
  const int64_t at = std::find(candidates.begin(), candidates.end(), p.spot_index) - candidates.begin();
  // Wraps both ways: with 3 candidates, at 0 and delta -1, ((-1 % 3) + 3) % 3 = 2.
  p.spot_index = candidates[static_cast<size_t>(((at + delta) % count + count) % count)];
  GoToSpot();
  SpeakWithSpotList(SpotLine());
}

// A non-positive rotation step means the object has no other facing.
void TurnFreePosition(int32_t delta) {
  const int32_t step = HeldRotationStep();
  if (step <= 0) {
    Speak(ModText(kMsgNoOtherDirectionWorks), false);
    return;
  }
  PlacementState& p = Placement();
  // Facings run from 0 to 7 with steps of at least 2: from 6 with delta 1 and step 2, 8 wraps to
  // 0; from 0 with delta -1 gives 6.
  const int64_t turned = int64_t{p.free_direction} + int64_t{delta} * std::max(step, 2);
  p.free_direction = static_cast<int32_t>((turned % 8 + 8) % 8);
  const std::string text = DescribePlacement(false);
  SetDetails({text});
  Speak(text, false);
}

// The tile and facing are recorded before the pick-up, while the object still stands there.
void PickUpForMove() {
  const uint32_t object = CurrentLotObject();
  if (object == 0) {
    Speak(ModText(kMsgNoObjectsHere), false);
    return;
  }
  ObjectInfo info;
  if (ReadObjectInfo(object, info)) {
    const TilePosition tile = InfoTile(info);
    RememberMovedFrom(tile.x, tile.y, info.level);
    g_timers.moved_from_x = tile.x;
    g_timers.moved_from_y = tile.y;
    g_timers.moved_from_facing = ObjectFacing(object);
  }
  const int32_t code = PickUpObject(object);
  if (code != 0) Speak(PickUpRefusedLine(ToolErrorText(code), IsPortal(object)), false);
}

// Returns false only when nothing under focus is a door or window, leaving the key to other
// handlers; every other case counts as handled.
bool RemoveDoorOrWindow() {
  const uint32_t object = CurrentLotObject();
  if (object == 0 || !IsPortal(object)) return false;
  if (!IsMoveToolActive()) {
    Speak(ModText(kMsgRemoveDoorWindowBuild), false);
    return true;
  }
  ObjectInfo info;
  const std::string name = ReadObjectInfo(object, info) ? ObjectDisplayName(info) : std::string();
  // The name is read before the delete, and the cached lot objects are invalidated.
  InvalidateLotObjects();
  if (DeleteDoorOrWindow(object))
    SayAndRecord(FormatString(ModText(kMsgRemoved), name));
  else
    Speak(FormatString(ModText(kMsgCouldNotRemoved), name), false);
  return true;
}
