/*
 * Builds Create-a-Sim windows and records at literal offsets, and fakes
 * ClothingPreview::CurrentIndex. That fake answers from a per-preview map filled by SetCurrent,
 * gives -1 for unknown previews, and can be made to fault. NewDesignScreen, NewOutfitDialog and
 * NewTransformDialog make windows whose fields point at child buttons and previews.
 * NewOutfitVector and SetCasLists build the head and body lists reached through a global.
 * NewOutfitDialog links a preview to an owner record that holds the list at the field chosen by
 * the selector.
 */
#include "fakegame/fake_create_a_sim.h"

#include <algorithm>

namespace {

constexpr uint32_t kListsGlobal = 0xA6347C;
constexpr uint32_t kCurrentIndex = 0x4FA630;
constexpr uint32_t kEntry = 152;

}  // namespace

FakeCreateASim::FakeCreateASim(FakeGame& game, FakeWindows& windows) : game_(game), w_(windows) {
  // The call is counted before the optional fault, so current_calls includes faulting calls. An
  // unknown preview answers -1, returned as 0xFFFFFFFF.
  game_.OnGameCall(kCurrentIndex, [this](const GameCall& call) -> uint32_t {
    ++current_calls_;
    if (faults_) FakeGame::Fault();
    const auto found = current_.find(static_cast<uint32_t>(call.self));
    return static_cast<uint32_t>(found == current_.end() ? -1 : found->second);
  });
}

FakeDesignScreen FakeCreateASim::NewDesignScreen(uint32_t parent, int32_t head_index, int32_t body_index,
                                                 int32_t points_left) {
  FakeDesignScreen s;
  s.screen = w_.NewWindow("cWinDesignCharacter", parent);
  // Seven cWinVitaBtn go at +372 to +396 in steps of 4, then one cTSWinBtn at +460. buttons keeps
  // this order.
  for (uint32_t offset : {372u, 376u, 380u, 384u, 388u, 392u, 396u, 460u}) {
    const uint32_t button = w_.NewWindow(offset == 460 ? "cTSWinBtn" : "cWinVitaBtn", s.screen);
    w_.SetU32(s.screen, offset, button);
    s.buttons.push_back(button);
  }
  // The fields pair with the arrow targets in order: head arrows at +408 and +412, body arrows at
  // +400 and +404.
  const uint32_t arrow_fields[4] = {408, 412, 400, 404};
  uint32_t* arrows[4] = {&s.head_arrows[0], &s.head_arrows[1], &s.body_arrows[0], &s.body_arrows[1]};
  for (int i = 0; i < 4; ++i) {
    *arrows[i] = w_.NewWindow("cTSWinBtn", s.screen);
    w_.SetU32(s.screen, arrow_fields[i], *arrows[i]);
  }
  // These values are stored as raw 32-bit words, so a negative index keeps its two's-complement
  // bits.
  w_.SetU32(s.screen, 364, static_cast<uint32_t>(points_left));
  w_.SetU32(s.screen, 440, static_cast<uint32_t>(head_index));
  w_.SetU32(s.screen, 444, static_cast<uint32_t>(body_index));
  return s;
}

uint32_t FakeCreateASim::NewOutfitVector(const std::vector<std::string>& names, uint32_t extra_bytes) {
  const uint32_t count = static_cast<uint32_t>(names.size());
  // Allocates count entries of 152 bytes, plus extra_bytes, plus 8 spare. Three names with no
  // extra take 464 bytes. Each name is copied into +88 at most 64 bytes long, and no terminator is
  // written.
  const uint32_t begin = game_.Alloc(kEntry * count + extra_bytes + 8);
  for (uint32_t i = 0; i < count; ++i) {
    const std::string& name = names[i];
    game_.Write(begin + kEntry * i + 88, name.data(), std::min<size_t>(name.size(), 64));
  }
  const uint32_t vector = game_.Alloc(16);
  game_.WriteU32(vector, begin);
  // The end includes extra_bytes. Two names with extra_bytes 10 give a 314-byte span: two whole
  // entries and 10 bytes more.
  game_.WriteU32(vector + 4, begin + kEntry * count + extra_bytes);
  return vector;
}

void FakeCreateASim::SetCasLists(uint32_t heads, uint32_t bodies) {
  // The 160-byte record behind the global holds heads at +120 and bodies at +124.
  const uint32_t lists = game_.Alloc(160);
  game_.WriteU32(lists + 120, heads);
  game_.WriteU32(lists + 124, bodies);
  game_.SetGlobal(kListsGlobal, lists);
}

uint32_t FakeCreateASim::NewPersonalityWidget(uint32_t parent, uint32_t owner, const std::string& name,
                                              int32_t value, FakeRect rect) {
  // The widget holds the value at +480, the name string at +488 and the owner at +572.
  const uint32_t widget = w_.NewWindow("cWinPersonalityWidget", parent);
  w_.SetRect(widget, rect);
  w_.SetU32(widget, 480, static_cast<uint32_t>(value));
  w_.SetString(widget, 488, name);
  w_.SetU32(widget, 572, owner);
  return widget;
}

FakeOutfitDialog FakeCreateASim::NewOutfitDialog(bool pet, int32_t selector, uint32_t list, int32_t current) {
  FakeOutfitDialog d;
  // Pet and clothing dialogs differ only in offsets. A pet dialog keeps the preview at +448 and
  // the arrows at +312 and +316; a clothing dialog uses +452, +316 and +320.
  d.dialog = w_.NewWindow(pet ? "cWinPetSelectDlg" : "cWinClothingChoiceDlg", w_.root());
  d.preview = w_.NewWindow("ClothingPreview", d.dialog);
  d.owner = game_.Alloc(160);
  d.arrows[0] = w_.NewWindow("cTSWinBtn", d.dialog);
  d.arrows[1] = w_.NewWindow("cTSWinBtn", d.dialog);
  w_.SetU32(d.dialog, pet ? 448 : 452, d.preview);
  w_.SetU32(d.dialog, pet ? 312 : 316, d.arrows[0]);
  w_.SetU32(d.dialog, pet ? 316 : 320, d.arrows[1]);
  w_.SetU32(d.preview, 516, d.owner);
  w_.SetU32(d.preview, 520, static_cast<uint32_t>(selector));
  // Any selector missing from this table falls back to +124, as selector 0 does; selector 3 writes
  // the list at owner +124.
  const std::map<int32_t, uint32_t> fields = {{0, 124}, {2, 132}, {4, 128}, {5, 136}, {17, 140}, {18, 144}};
  const auto field = fields.find(selector);
  game_.WriteU32(d.owner + (field == fields.end() ? 124 : field->second), list);
  // Registers the starting index, so the CurrentIndex fake answers for this preview.
  SetCurrent(d.preview, current);
  return d;
}

// Fills the caller's two-element array with the arrows, stored at +316 and +320; the look goes to
// +460.
uint32_t FakeCreateASim::NewTransformDialog(uint32_t parent, int32_t look, uint32_t arrows[2]) {
  const uint32_t dialog = w_.NewWindow("cWinTransformMeDlg", parent);
  for (int i = 0; i < 2; ++i) {
    arrows[i] = w_.NewWindow("cTSWinBtn", dialog);
    w_.SetU32(dialog, i == 0 ? 316 : 320, arrows[i]);
  }
  w_.SetU32(dialog, 460, static_cast<uint32_t>(look));
  return dialog;
}
