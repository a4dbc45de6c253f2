// The household's Sims as the game numbers them: the neighbour ids of its members,
// asked one index at a time of the game's own member function.
#pragma once

#include <cstdint>

constexpr int32_t kMaxFamilyMembers = 16;

// Held in place, not on the heap: the narrator asks for it on every tick.
struct FamilyMembers {
  int32_t ids[kMaxFamilyMembers] = {};
  int32_t count = 0;
};

// The members in the game's order: stops at the first call that fails, the first
// negative id, or after 16; none when the game's function did not match its row.
FamilyMembers FamilyMemberIds();
// One guarded call of the game's function for a member index; false (the id
// untouched) when its row did not match or the call faulted.
bool CallFamilyMemberId(int32_t index, int32_t& neighbor_id);
// False for a negative id.
bool IsFamilyMember(int32_t neighbor_id);
bool ContainsFamilyMember(const FamilyMembers& members, int32_t neighbor_id);
