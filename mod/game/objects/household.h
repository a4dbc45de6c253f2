// The household on the lot: its Sims as the game numbers them (neighbour ids), asked
// of the game's FamilyMemberId one member index at a time.
//
// The list is a fixed record, so the narrator can fetch it on every tick without
// allocating. Each call is gated by the function's checked row and guarded; a fault
// ends the list where it happened.
#pragma once

#include <cstdint>

constexpr int32_t kMaxHouseholdIds = 16;

struct HouseholdIds {
  int32_t ids[kMaxHouseholdIds] = {};
  int32_t count = 0;
};

// The household's neighbour ids in the game's order: member index 0, 1, ... until a
// call faults, answers a negative id, or 16 ids are had. Empty when the function's
// row did not match.
HouseholdIds FamilyMemberIds();
// One call of the game's FamilyMemberId for a member index; false when it could not
// be called or faulted (id untouched).
bool CallFamilyMemberId(int32_t index, int32_t& id);
// False for a negative id; otherwise whether FamilyMemberIds lists it.
bool IsFamilyMember(int32_t neighbor_id);
bool HouseholdHas(const HouseholdIds& household, int32_t neighbor_id);
