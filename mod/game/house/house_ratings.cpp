#include "mod/game/house/house_ratings.h"

#include <algorithm>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/game/objects/objects.h"

const uint32_t HouseScoreFunctions[5] = {0x56B7E0, 0x56B400, 0x56B940, 0x56B850, 0x56B620};

namespace {

constexpr uint32_t kHouseStatsConstruct = 0x56A990;
constexpr uint32_t kFillHouseStats = 0x56B460;
constexpr uint32_t kPanelChildren = 304;
// The game's statistics object is 88 bytes; room to spare in case a build's is larger.
constexpr size_t kHouseStatsBytes = 256;

}  // namespace

std::vector<uint32_t> HousePanelChildren(uint32_t window) {
  std::vector<uint32_t> children;
  if (window == 0 || !IsA(window, "cWinSubpanelHouse")) return children;
  const uint32_t array = ReadPointerOr(window + kPanelChildren, 0);
  if (array == 0) return children;
  for (uint32_t i = 0; i < kHousePanelChildren; ++i) children.push_back(ReadPointerOr(array + 4 * i, 0));
  return children;
}

bool ReadHouseRatings(HouseRatings& ratings) {
  if (!SignatureOk(kHouseStatsConstruct) || !SignatureOk(kFillHouseStats)) return false;
  for (const uint32_t function : HouseScoreFunctions)
    if (!SignatureOk(function)) return false;
  const uint32_t root = ReadPointerOr(GameAddress(kGameRootObject), 0);
  const uint32_t holder = root == 0 ? 0 : ReadPointerOr(root, 0);
  if (holder == 0 || FindObjectModule() == 0) return false;

  // The game's object stays on our stack and is never destroyed, as the game's
  // own callers leave it.
  alignas(16) uint8_t stats[kHouseStatsBytes] = {};
  const GameArg self = reinterpret_cast<GameArg>(stats);
  if (!CallGameFunction(kHouseStatsConstruct, GameCallForm::kThiscall, self, {})) return false;
  if (!CallGameFunction(kFillHouseStats, GameCallForm::kThiscall, holder, {self})) return false;
  int32_t* const out[5] = {&ratings.size, &ratings.furnishings, &ratings.yard, &ratings.upkeep, &ratings.layout};
  for (int i = 0; i < 5; ++i) {
    uint32_t score = 0;
    if (!CallGameFunction(HouseScoreFunctions[i], GameCallForm::kThiscall, self, {}, &score)) return false;
    *out[i] = std::clamp(static_cast<int32_t>(score), 0, 100) / 10;
  }
  return true;
}

bool ReadHouseRatings(int32_t& size, int32_t& furnishings, int32_t& yard, int32_t& upkeep, int32_t& layout) {
  // Values the game did not reach stay as they were, as in the record form.
  HouseRatings ratings{size, furnishings, yard, upkeep, layout};
  const bool ok = ReadHouseRatings(ratings);
  size = ratings.size;
  furnishings = ratings.furnishings;
  yard = ratings.yard;
  upkeep = ratings.upkeep;
  layout = ratings.layout;
  return ok;
}
