#include "mod/game/model_services.h"

uint32_t LotObjectsFingerprint() { return 0; }

bool HelpTipPending() { return false; }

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
