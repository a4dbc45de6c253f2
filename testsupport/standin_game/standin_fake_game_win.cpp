#include "standin_game/standin_fake_game.h"

#include <windows.h>

#include <string>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "standin_game/standin_commands.h"

namespace {

// The widget message that ends a press (after enter 24 and press 7).
constexpr uint32_t kReleaseMessage = 11;

uint32_t g_image = 0;  // set once the image is laid out; read by the loader's thread
StandinNote g_note = nullptr;

constexpr bool SameText(const char* a, const char* b) { return *a == *b && (*a == 0 || SameText(a + 1, b + 1)); }
static_assert(SameText(kStandinGameImageExport, "KrStandinGameImage"), "the export the loader asks for");

uint32_t Control(FakeWindows& w, const char* cls, uint32_t parent, const char* text, FakeRect rect) {
  const uint32_t window = w.NewWindow(cls, parent);
  w.SetText(window, text);
  w.SetRect(window, rect);
  return window;
}

}  // namespace

extern "C" __declspec(dllexport) uint32_t KrStandinGameImage() { return __atomic_load_n(&g_image, __ATOMIC_ACQUIRE); }

bool LayOutFakeGame(StandinNote note) {
  g_note = note;
  // The image lives as long as the program: the mod library reads it until the
  // window goes, and its call thunks lead back into this kit.
  auto* game = new FakeGame();
  if (!game->ok()) return false;
  auto* w = new FakeWindows(*game);
  // This program's copy of the mod keeps the system's clock; the kit fixed it.
  ClearClockForTests();

  const uint32_t dialog = w->NewWindow("cTSWinDlg", w->root());
  const uint32_t label = w->NewWindow("cTSWinText", dialog);
  w->SetName(label, "Save changes?");
  w->SetRect(label, {10, 0, 200, 10});
  const struct {
    const char* name;
    FakeRect rect;
  } buttons[] = {{"Yes", {10, 200, 60, 220}}, {"No", {70, 200, 120, 220}}, {"Cancel", {130, 200, 180, 220}}};
  for (const auto& b : buttons) {
    const uint32_t button = Control(*w, "cTSWinBtn", dialog, b.name, b.rect);
    FakeReaction answer;
    answer.message = kReleaseMessage;
    answer.kind = FakeReaction::Kind::kRun;
    const std::string name = b.name;
    answer.run = [w, label, name] {
      w->SetName(label, "You pressed " + name);
      if (g_note != nullptr) g_note(("pressed " + name).c_str());
    };
    w->React(button, answer);
  }
  w->SetActive(dialog);
  game->WriteCallThunks();
  __atomic_store_n(&g_image, kFakeImageBase, __ATOMIC_RELEASE);
  return true;
}
