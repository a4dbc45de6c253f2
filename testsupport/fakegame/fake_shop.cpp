/*
 * Scripts buy mode as a shop on top of the fake buy mode. The constructor hooks AfterCall into the
 * buy mode's after_call, so each tool call the fake runs is followed by the shop's reaction; the
 * destructor unhooks it. AddProduct makes a definition and a catalogue product, then gives the
 * product's button a reaction to message 7 that runs HandOver. HandOver adds an unplaced object
 * and puts it in hand as a purchase. AfterCall drops the held object on MouseUp, removes it on
 * KeyDown 46, and ends the purchase when SelectProduct is given 0xFFFFFFFF.
 */
#include "fakegame/fake_shop.h"

#include "fakegame/fake_lot.h"

namespace {

constexpr uint32_t kToolMode = 52;
constexpr uint32_t kToolCursor = 60;
constexpr uint32_t kToolDefinition = 68;
constexpr uint32_t kToolPurchase = 117;
constexpr uint32_t kToolPortalDelete = 119;
constexpr uint32_t kCursorHeld = 432;
constexpr uint32_t kObjectX = 244;
constexpr uint32_t kObjectY = 248;
constexpr uint32_t kObjectDefinition = 288;
constexpr uint32_t kSimulatorFunds = 144;
constexpr int kFacingData = 1;

}  // namespace

FakeShop::FakeShop(FakeBuyMode& buy, FakeObjects& objects, FakeWindows& windows)
    : buy_(buy), objects_(objects), windows_(windows), game_(objects.game()) {
  buy_.after_call = [this](const FakeToolCall& call) { AfterCall(call); };
}

// Cleared because the hooked lambda holds this, and the buy mode outlives the shop.
FakeShop::~FakeShop() { buy_.after_call = nullptr; }

FakeShopProduct FakeShop::AddProduct(uint32_t catalog, const std::string& name, int32_t price,
                                     const std::map<int, uint16_t>& attributes) {
  FakeShopProduct made;
  made.definition = objects_.Definition({name, 0, attributes});
  made.product = buy_.AddProduct(catalog, made.definition, name, price);
  made.button = buy_.ButtonOf(made.product);
  const uint32_t definition = made.definition;
  FakeReaction press;
  press.message = 7;
  press.kind = FakeReaction::Kind::kRun;
  // The definition is captured by value, because made is a local that is gone when the button is
  // pressed.
  press.run = [this, definition] { HandOver(definition); };
  windows_.React(made.button, press);
  return made;
}

uint32_t FakeShop::HandOver(uint32_t definition) {
  FakeObjectSpec spec;
  spec.definition = definition;
  spec.placed = false;
  // Data word 1 takes the scripted facing, and the rotation step is set separately just below.
  spec.data = {{kFacingData, static_cast<int16_t>(facing)}};
  const uint32_t object = objects_.Add(spec);
  buy_.SetRotationStep(object, rotation_step);
  buy_.SetPurchase(definition);
  buy_.Hold(object);
  return object;
}

void FakeShop::EndPurchase() {
  const uint32_t tool = buy_.tool();
  // Mode, purchase byte and definition are zeroed before Release, so the tool reads as having no
  // purchase.
  game_.WriteU32(tool + kToolMode, 0);
  game_.WriteU8(tool + kToolPurchase, 0);
  game_.WriteU32(tool + kToolDefinition, 0);
  buy_.Release();
}

void FakeShop::AfterCall(const FakeToolCall& call) {
  const uint32_t tool = buy_.tool();
  const uint32_t held = game_.ReadU32(buy_.cursor() + kCursorHeld);
  if (call.method == "cMoveTool::MouseUp") {
    const uint32_t mode = game_.ReadU32(tool + kToolMode);
    const bool deleting_portal = (mode == 3 || mode == 4) && game_.ReadU8(tool + kToolPortalDelete) == 1;
    // No drop happens while a portal is being deleted in mode 3 or 4, while the tool's cursor word
    // is set, or while nothing is held.
    if (deleting_portal || game_.ReadU32(tool + kToolCursor) != 0 || held == 0) return;
    const int32_t tile_x = call.x >> 4;
    const int32_t tile_y = call.y >> 4;
    objects_.SetPlacement(held, tile_x, tile_y, buy_.current_level);
    // Positions are in sixteenths of a tile, and the object is centred on its tile: for example, a
    // call.x of 37 gives tile 2 and an X of 2*16+8 = 40.
    game_.WriteU32(held + kObjectX, static_cast<uint32_t>(tile_x * 16 + 8));
    game_.WriteU32(held + kObjectY, static_cast<uint32_t>(tile_y * 16 + 8));
    last_dropped_ = held;
    ++drops_;
    const bool purchase = game_.ReadU8(tool + kToolPurchase) != 0;
    // The next purchase reuses the definition stored at +288 of the object just dropped. Without
    // hand_over_next, a drop made during a purchase ends it.
    if (purchase && hand_over_next)
      HandOver(game_.ReadU32(held + kObjectDefinition));
    else if (purchase)
      EndPurchase();
  } else if (call.method == "cMoveTool::KeyDown" && call.argument == 46 && held != 0) {
    // Keeping re-holds the same object, so it is neither removed nor sold.
    if (keeps_on_delete) {
      buy_.Hold(held);
      return;
    }
    objects_.Remove(held);
    // The simulator is read from +28 of the game root. Because the addition wraps as unsigned, a
    // negative sale_gain lowers the funds.
    const uint32_t simulator = game_.ReadU32(FakeGameRoot(game_) + 28);
    if (simulator != 0 && sale_gain != 0)
      game_.WriteU32(simulator + kSimulatorFunds, game_.ReadU32(simulator + kSimulatorFunds) + static_cast<uint32_t>(sale_gain));
  } else if (call.method == "CPState::SelectProduct" && call.argument == 0xFFFFFFFFu) {
    EndPurchase();
  }
}
