// The live view's two groups of lot things, "things by kind" (key 13) and "things
// by room" (key 14): each a list of categories or rooms, or the things of one of
// them with things of one name folded into one item that opens to its members; the
// kind group also shows a typed search's results. Holds which group and thing are
// current and what each group has chosen.
//
// The state lives as long as the mod library, across screens and the UI reset, but
// not across lots: a new object module puts it back to its initial values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mod/game/lists/lot_lists.h"
#include "mod/game/screen_groups.h"

constexpr int32_t kKindSelectionList = 0;
constexpr int32_t kKindSelectionSearch = 1000;

struct RememberedGroup {
  std::vector<int32_t> member_ids;
  std::string name;
  int32_t representative_id = 0;
};

struct LotBrowserState {
  int32_t group_kind = kGroupThingsByKind;
  int32_t current_object_id = -1;
  std::string search_key;
  std::string search_text;
  std::map<int32_t, RememberedGroup> remembered_groups;
  std::map<int32_t, std::vector<int32_t>> alike_groups;
  std::map<int32_t, std::vector<std::string>> detail_lines;
  int32_t kind_selection = kKindSelectionList;  // 1..12 a category, 1000 the search
  int32_t room_selection = 0;                    // a room id + 1
};
const LotBrowserState& LotBrowser();

ScreenGroup BuildKindGroups();
ScreenGroup BuildRoomGroups();
bool RememberedGroupItems(ScreenGroup& group, const LotSnapshot& snapshot, int32_t caption_mode);
void BuildAlikeItems(ScreenGroup& group, const std::vector<AlikeGroup>& groups, const LotSnapshot& snapshot,
                     int32_t caption_mode);
std::string CategoryItemCaption(const std::string& category_name, int32_t count);
std::string RoomItemCaption(const NamedRoom& room, int32_t count, bool outside);
std::string GroupTitle(uint32_t group_key);
void SetGroupSelection(int32_t group_key, int32_t selection);
int32_t GroupSelection(int32_t group_key);
int32_t CurrentGroupKind();
int32_t TakeGroupSelection(int32_t group_key);
int32_t StepGroupSelection(int32_t group_key, int32_t direction);
bool EnterAlikeGroup(int32_t group_key, int32_t object_id);
int32_t SearchLotObjects(const std::string& text);
void ClearObjectSearch();
void SetCurrentLotObject(int32_t object_id);
int32_t CurrentLotObjectId();
uint32_t CurrentLotObject();
bool HasCurrentLotObject();
// The current thing as freshly listed; false when it has gone.
bool FindCurrentLotThing(ObjectInfo& thing);
std::vector<std::string> ObjectItemDetailLines(int32_t object_id);

// Every initial value back, the caption state's too, and the snapshot refreshed (a
// new lot; a new load; the test kit between tests).
void ResetLotBrowser();
