#include "mod/game/objects/household.h"

#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/signatures.h"

namespace {

constexpr uint32_t kFamilyMemberIdFunction = 0x43B3B0;  // FamilyMemberId(index) -> neighbour id, cdecl

}  // namespace

bool CallFamilyMemberId(int32_t index, int32_t& neighbor_id) {
  uint32_t result = 0;
  if (!CallGameFunction(kFamilyMemberIdFunction, GameCallForm::kCdecl, 0, {static_cast<uint32_t>(index)}, &result))
    return false;
  neighbor_id = static_cast<int32_t>(result);
  return true;
}

FamilyMembers FamilyMemberIds() {
  FamilyMembers members;
  if (!SignatureOk(kFamilyMemberIdFunction)) return members;
  for (int32_t index = 0; index < kMaxFamilyMembers; ++index) {
    int32_t id = -1;
    if (!CallFamilyMemberId(index, id) || id < 0) break;
    members.ids[members.count++] = id;
  }
  return members;
}

bool ContainsFamilyMember(const FamilyMembers& members, int32_t neighbor_id) {
  for (int32_t i = 0; i < members.count; ++i)
    if (members.ids[i] == neighbor_id) return true;
  return false;
}

bool IsFamilyMember(int32_t neighbor_id) {
  return neighbor_id >= 0 && ContainsFamilyMember(FamilyMemberIds(), neighbor_id);
}
