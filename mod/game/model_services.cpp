/*
 * Builds the two lot groups with only their key set, and gives every group key an empty title.
 */
#include "mod/game/model_services.h"

ScreenGroup BuildKindGroups() {
  ScreenGroup group;
  group.key = kGroupThingsByKind;
  return group;
}

ScreenGroup BuildRoomGroups() {
  ScreenGroup group;
  group.key = kGroupThingsByRoom;
  return group;
}

std::string GroupTitle(uint32_t) { return {}; }
