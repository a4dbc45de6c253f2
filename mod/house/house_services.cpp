#include "mod/house/house_services.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"

namespace {

constexpr uint32_t kSaleValueFunction = 0x53ADC0;  // cXObject::SaleValue

}  // namespace

// The current tool and the sale value, read and called fresh on every use.
bool IsMoveToolActive() {
  const uint32_t tool = ReadPointerOr(GameAddress(kGameCurrentTool), 0);
  return tool != 0 && IsA(tool, "cMoveTool");
}

int32_t ObjectSaleValue(uint32_t object) {
  if (object == 0 || !IsA(object, "cXObject")) return 0;
  uint32_t value = 0;
  if (!CallGameFunction(kSaleValueFunction, GameCallForm::kThiscall, object, {}, &value)) return 0;
  return static_cast<int32_t>(value);
}
