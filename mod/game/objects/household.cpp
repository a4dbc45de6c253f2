/*
 * Gathers the household's neighbour ids by asking the game's member-id function one index at a
 * time, starting at 0. FamilyMemberIds stops at the first failed call or negative id.
 * IsFamilyMember fetches the whole list again on each call.
 */
#include "mod/game/objects/household.h"

#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/signatures.h"

namespace {

constexpr uint32_t kFamilyMemberIdFunction = 0x43B3B0;

}  // namespace

bool CallFamilyMemberId(int32_t index, int32_t& id) {
  uint32_t result = 0;
  if (!CallGameFunction(kFamilyMemberIdFunction, GameCallForm::kCdecl, 0, {static_cast<uint32_t>(index)}, &result))
    return false;
  id = static_cast<int32_t>(result);
  return true;
}

HouseholdIds FamilyMemberIds() {
  HouseholdIds household;
  // A mismatched row returns the empty record without calling the game at all.
  if (!SignatureOk(kFamilyMemberIdFunction)) return household;
  for (int32_t index = 0; index < kMaxHouseholdIds; ++index) {
    int32_t id = -1;
    // A failed call leaves id at -1, so both cases end the list at that point; ids already
    // gathered are kept.
    if (!CallFamilyMemberId(index, id) || id < 0) break;
    household.ids[household.count++] = id;
  }
  return household;
}

bool HouseholdHas(const HouseholdIds& household, int32_t neighbor_id) {
  for (int32_t i = 0; i < household.count; ++i)
    if (household.ids[i] == neighbor_id) return true;
  return false;
}

bool IsFamilyMember(int32_t neighbor_id) { return neighbor_id >= 0 && HouseholdHas(FamilyMemberIds(), neighbor_id); }
