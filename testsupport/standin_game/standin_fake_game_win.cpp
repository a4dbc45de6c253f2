#include "standin_game/standin_fake_game.h"

#include <windows.h>

#include <string>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "standin_game/standin_commands.h"
#include "standin_game/standin_scenes.h"

namespace {

// The widget message that ends a press (after enter 24 and press 7).
constexpr uint32_t kReleaseMessage = 11;
// The game's code, from the first page after its header to the end of its image:
// the mod's hook engine patches the checked functions there as it would the game's.
constexpr uint32_t kGameCodeStart = 0x401000;
constexpr uint32_t kGameCodeEnd = 0xB00000;

uint32_t g_image = 0;  // set once the image is laid out; read by the loader's thread
SceneAnswers g_answers;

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

bool StandinSceneNamed(const wchar_t* word, StandinScene* scene) {
  const std::wstring name = word;
  if (name == L"dialog") *scene = StandinScene::kDialog;
  else if (name == L"live") *scene = StandinScene::kLive;
  else if (name == L"week") *scene = StandinScene::kWeek;
  else return false;
  return true;
}

bool LayOutFakeGame(StandinScene scene, StandinNote note) {
  auto* game = new FakeGame();
  if (!game->ok()) return false;
  // A real start: every checked function has its first bytes, on pages the hook
  // engine may patch.
  game->WriteSignatures();
  game->Protect(FakeGame::Rebase(kGameCodeStart), kGameCodeEnd - kGameCodeStart, PageAccess::kReadWriteExecute);
  if (scene == StandinScene::kDialog) LayOutDialogScene(*game, note);
  else g_answers = LayOutLiveScene(*game, note, scene == StandinScene::kWeek);
  // This program's copy of the mod keeps the system's clock; the kit fixed it.
  ClearClockForTests();
  game->PublishCalls();
  __atomic_store_n(&g_image, kFakeImageBase, __ATOMIC_RELEASE);
  return true;
}

void AnswerGameKey(uint32_t virtual_key) {
  if (g_answers.key != nullptr) g_answers.key(virtual_key);
}

void AnswerGameChar(uint32_t character) {
  if (g_answers.character != nullptr) g_answers.character(character);
}

void LayOutDialogScene(FakeGame& game, StandinNote note) {
  auto* w = new FakeWindows(game);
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
    answer.run = [w, label, name, note] {
      w->SetName(label, "You pressed " + name);
      note(("pressed " + name).c_str());
    };
    w->React(button, answer);
  }
  w->SetActive(dialog);
}
