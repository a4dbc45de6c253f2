#include "mod/house/tools/catalog.h"

#include <algorithm>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/objects.h"
#include "mod/house/house_services.h"
#include "mod/house/tools/tool_calls.h"
#include "mod/screens/windows/game_windows.h"

namespace {

constexpr uint32_t kStringSetGetAt = 0x58CD10;
constexpr uint32_t kLoadPlacementErrors = 0x56E6C0;
constexpr uint32_t kPlacementErrorSet = 0xA6713C;  // pointer to the game's string set of placement errors
constexpr uint32_t kRootSimulator = 28;
constexpr uint32_t kSimulatorNoFamily = 80;  // 16-bit; 1 while no household lives on the lot
constexpr uint32_t kSimulatorFunds = 144;

constexpr uint32_t kButtonProduct = 480;
constexpr uint32_t kProductName = 4;
constexpr uint32_t kProductDescription = 28;
constexpr uint32_t kProductPrice = 52;
constexpr uint32_t kProductDefinition = 64;
// Words of the definition's catalogue record.
constexpr int kAttrRoomFlags = 39;
constexpr int kAttrFirstMotive = 82;
constexpr int kAttrSkills = 89;

constexpr uint32_t kCatalogCurrentButton = 544;
constexpr uint32_t kCatalogListBegin = 1140;
constexpr uint32_t kCatalogListEnd = 1144;
constexpr int32_t kCatalogSearchDepth = 5;

constexpr int32_t kGoesOnSurface = 24;
constexpr size_t kMaxErrorTextBytes = 255;

std::string ProductText(uint32_t address) { return CleanSpeechText(ReadGameStringUtf8(address)); }

uint32_t Simulator() {
  const uint32_t root = ReadPointerOr(GameAddress(kGameRootObject), 0);
  const uint32_t simulator = root == 0 ? 0 : ReadPointerOr(root + kRootSimulator, 0);
  return simulator != 0 && IsA(simulator, "cSimulator") ? simulator : 0;
}

}  // namespace

bool ReadProduct(uint32_t product, CatalogProduct& out) {
  if (product == 0 || !IsA(product, "Product")) return false;
  CatalogProduct p;
  p.product = product;
  p.name = ProductText(product + kProductName);
  p.description = ProductText(product + kProductDescription);
  p.price = ReadIntOr(product + kProductPrice, 0);
  p.definition = ReadPointerOr(product + kProductDefinition, 0);
  p.room_flags = static_cast<int16_t>(DefinitionAttribute(p.definition, kAttrRoomFlags));
  for (int i = 0; i < kCatalogMotiveRatings; ++i)
    p.motive_ratings[i] = static_cast<int16_t>(DefinitionAttribute(p.definition, kAttrFirstMotive + i));
  p.skills = static_cast<int16_t>(DefinitionAttribute(p.definition, kAttrSkills));
  out = std::move(p);
  return true;
}

bool IsProductButton(uint32_t window) { return window != 0 && IsA(window, "ProductButton"); }

bool ReadProductButton(uint32_t window, CatalogProduct& product) {
  if (!IsProductButton(window)) return false;
  return ReadProduct(ReadPointerOr(window + kButtonProduct, 0), product);
}

uint32_t FindCatalogWindow(uint32_t window, int32_t depth) {
  if (window == 0 || depth > kCatalogSearchDepth) return 0;
  if (IsA(window, "cWinCatalog")) return window;
  for (uint32_t child : WindowChildren(window)) {
    const uint32_t found = FindCatalogWindow(child, depth + 1);
    if (found != 0) return found;
  }
  return 0;
}

uint32_t FindCatalogProduct(uint32_t definition) {
  if (definition == 0) return 0;
  const uint32_t catalog = FindCatalogWindow(RootWindow(), 0);
  if (catalog == 0) return 0;
  const uint32_t begin = ReadPointerOr(catalog + kCatalogListBegin, 0);
  const uint32_t end = ReadPointerOr(catalog + kCatalogListEnd, 0);
  if (begin == 0 || end < begin) return 0;
  const uint32_t count = std::min((end - begin) / 4, kMaxCatalogListProducts);
  GameVectorWalk walk;
  StartGamePointerWalk(walk, begin, count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t product = GamePointerAt(walk, i);
    if (product != 0 && ReadPointerOr(product + kProductDefinition, 0) == definition) return product;
  }
  return 0;
}

uint32_t CatalogCurrentButton() {
  const uint32_t catalog = FindCatalogWindow(RootWindow(), 0);
  if (catalog == 0 || !WindowVisible(catalog)) return 0;
  const uint32_t button = ReadPointerOr(catalog + kCatalogCurrentButton, 0);
  if (button == 0 || !IsA(button, "cTSWinBtn") || WindowParent(button) != catalog) return 0;
  return WindowVisible(button) && ControlEnabled(button) ? button : 0;
}

std::string ToolErrorText(int32_t code) {
  if (code == kGoesOnSurface) return ModText(kMsgGoesTableCounterAnother);
  if (code <= 0 || !SignatureOk(kStringSetGetAt) || !SignatureOk(kLoadPlacementErrors)) return {};
  uint32_t set = ReadPointerOr(GameAddress(kPlacementErrorSet), 0);
  if (set == 0) {
    // The game loads its error texts on the first refusal it shows itself.
    if (!GuardedLoadPlacementErrors()) return {};
    set = ReadPointerOr(GameAddress(kPlacementErrorSet), 0);
  }
  uint32_t text = 0;
  if (set == 0 || !GuardedPlacementErrorText(set, code, text) || text == 0) return {};
  return CleanSpeechText(GameTextToUtf8(CopyGameText(text, kMaxErrorTextBytes)));
}

bool ReadFamilyFunds(int32_t& funds) {
  const uint32_t simulator = Simulator();
  if (simulator == 0 || ReadInt16Or(simulator + kSimulatorNoFamily, 0) == 1) return false;
  funds = ReadIntOr(simulator + kSimulatorFunds, 0);
  return true;
}

bool IsUnlimitedFunds() {
  const uint32_t simulator = Simulator();
  uint16_t no_family = 0;
  return simulator != 0 && SafeRead(simulator + kSimulatorNoFamily, &no_family, sizeof no_family) &&
         no_family == 1;
}

int32_t ObjectSaleValue(uint32_t object) {
  if (object == 0 || !IsA(object, "cXObject")) return 0;
  int32_t value = 0;
  return GuardedSaleValue(object, value) ? value : 0;
}

int32_t CurrentViewLevel() {
  int32_t level = 0;
  if (!GuardedCurrentLevel(level) || level < 1 || level > 7) return 1;
  return level;
}
