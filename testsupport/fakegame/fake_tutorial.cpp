/*
 * Builds the tutorial's windows and object in the fake game and stands in for the game's
 * ScreenToWorld. Dialog remembers each dialog's text windows, so SetDialogText can rename the
 * first one. StartTutorial adds an unplaced object whose definition carries the texts, and
 * EndTutorial removes it. InstallScreenToWorld puts the static ScreenToWorld in the hook slot.
 * That function reaches the live FakeTutorial through g_current, logs every point and answers from
 * the mapped points. The destructor removes it only if it is still in the slot.
 */
#include "fakegame/fake_tutorial.h"

#include <cstring>

#include "mod/core/hooks.h"

namespace {

constexpr uint32_t kStrTag = 0x53545223;  // "STR#"
constexpr uint32_t kTutorialTextSet = 301;

// Points to the most recently constructed FakeTutorial. Its destructor sets it to null, and
// ScreenToWorld then answers 0.
FakeTutorial* g_current = nullptr;

}  // namespace

FakeTutorial::FakeTutorial(FakeWindows& windows, FakeObjects& objects) : w_(windows), objects_(objects) {
  g_current = this;
}

FakeTutorial::~FakeTutorial() {
  g_current = nullptr;
  HookOverrides& hooks = MutableHooks();
  // The slot is cleared only while it still holds this fake, so an original set by something else
  // is left alone.
  if (hooks.screen_to_world_original == &FakeTutorial::ScreenToWorld) {
    hooks.screen_to_world_original = nullptr;
    hooks.screen_to_world_hooked = false;
  }
}

uint32_t FakeTutorial::Dialog(uint32_t live_view, const std::vector<FakeTutorialPart>& parts) {
  const uint32_t dialog = w_.NewWindow("cTSObjectDialog", live_view);
  w_.SetRect(dialog, {200, 100, 600, 220});
  for (const FakeTutorialPart& part : parts) {
    const uint32_t window = w_.NewWindow(part.game_class, dialog);
    w_.SetName(window, part.name);
    // parts_ keeps the windows in the order given, so the first part is the one SetDialogText
    // renames.
    parts_[dialog].push_back(window);
  }
  return dialog;
}

void FakeTutorial::SetDialogText(uint32_t dialog, const std::string& name) {
  const auto found = parts_.find(dialog);
  // A dialog with no text windows, or one not made by Dialog, is ignored.
  if (found != parts_.end() && !found->second.empty()) w_.SetName(found->second.front(), name);
}

uint32_t FakeTutorial::Highlight(FakeRect rect) {
  const uint32_t highlight = w_.NewWindow("cTSWinTutorialHighlight", w_.root());
  w_.SetRect(highlight, rect);
  return highlight;
}

uint32_t FakeTutorial::Icon(uint32_t live_view) {
  const uint32_t icon = w_.NewWindow("cTutorialIcon", live_view);
  w_.SetRect(icon, {740, 500, 780, 540});
  return icon;
}

uint32_t FakeTutorial::StartTutorial(const std::vector<std::string>& texts) {
  const uint32_t definition = objects_.Definition({"Tutorial", 0, {}});
  objects_.SetStrings(definition, kTutorialTextSet, kStrTag, texts);
  FakeObjectSpec spec;
  spec.definition = definition;
  spec.placed = false;
  tutorial_ = objects_.Add(spec);
  return tutorial_;
}

void FakeTutorial::EndTutorial() {
  // After one call tutorial_ is 0, so a second call removes nothing.
  if (tutorial_ != 0) objects_.Remove(tutorial_);
  tutorial_ = 0;
}

void FakeTutorial::InstallScreenToWorld() {
  HookOverrides& hooks = MutableHooks();
  hooks.screen_to_world_hooked = true;
  hooks.screen_to_world_original = &FakeTutorial::ScreenToWorld;
}

int32_t FakeTutorial::ScreenToWorld(uintptr_t tile, uintptr_t point, uint32_t) {
  // A null point argument answers 0 and is not logged.
  if (g_current == nullptr || point == 0) return 0;
  uint32_t packed = 0;
  std::memcpy(&packed, reinterpret_cast<const void*>(point), sizeof packed);
  // x in the high half, y in the low half, each a signed 16-bit value.
  const FakeScreenPoint screen{static_cast<int16_t>(packed >> 16), static_cast<int16_t>(packed & 0xFFFF)};
  // Every point is logged, whether mapped or not; a packed 0x00640032 is logged as (100, 50).
  g_current->calls_.push_back(screen);
  const auto it = g_current->points_.find(screen);
  if (it == g_current->points_.end()) return 0;
  // A null tile pointer still answers 1, but nothing is written.
  if (tile != 0) {
    const int32_t answer[2] = {it->second.x, it->second.y};
    std::memcpy(reinterpret_cast<void*>(tile), answer, sizeof answer);
  }
  return 1;
}
