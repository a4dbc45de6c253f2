// The Create-a-Sim windows in the fake game: the design screen with its twelve
// buttons, the head and body lists behind the global at 0xA6347C, personality
// widgets, the clothing and pet dialogs with their previews and a fake
// ClothingPreview::CurrentIndex, and the transform dialog. Literal offsets from
// the game's documented layouts, never the mod's constants.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"

struct FakeDesignScreen {
  uint32_t screen = 0;
  uint32_t head_arrows[2] = {};  // +408, +412
  uint32_t body_arrows[2] = {};  // +400, +404
  std::vector<uint32_t> buttons;  // by field: +372 ... +396, then +460
};

struct FakeOutfitDialog {
  uint32_t dialog = 0;
  uint32_t preview = 0;
  uint32_t owner = 0;  // the record holding the outfit lists
  uint32_t arrows[2] = {};
};

class FakeCreateASim {
 public:
  FakeCreateASim(FakeGame& game, FakeWindows& windows);

  // Buttons of class cTSWinBtn, the further ones (+372 to +396) cWinVitaBtn.
  FakeDesignScreen NewDesignScreen(uint32_t parent, int32_t head_index = 0, int32_t body_index = 0,
                                   int32_t points_left = 0);
  // A game vector {begin +0, end +4} of 152-byte entries, each name at +88 (64
  // bytes, no terminator when it fills them); extra_bytes lengthen the span.
  uint32_t NewOutfitVector(const std::vector<std::string>& names, uint32_t extra_bytes = 0);
  // The object behind 0xA6347C with the head list at +120 and the body list at +124.
  void SetCasLists(uint32_t heads, uint32_t bodies);
  uint32_t NewPersonalityWidget(uint32_t parent, uint32_t owner, const std::string& name, int32_t value,
                                FakeRect rect = {0, 0, 100, 21});
  // Selector 0 puts the list at owner +124 (the other known ones are 2 +132, 4 +128,
  // 5 +136, 17 +140, 18 +144).
  FakeOutfitDialog NewOutfitDialog(bool pet, int32_t selector, uint32_t list, int32_t current);
  uint32_t NewTransformDialog(uint32_t parent, int32_t look, uint32_t arrows[2]);

  // What ClothingPreview::CurrentIndex answers for a preview; a fault when asked.
  void SetCurrent(uint32_t preview, int32_t current) { current_[preview] = current; }
  void SetCurrentFaults(bool faults) { faults_ = faults; }
  int current_calls() const { return current_calls_; }

 private:
  FakeGame& game_;
  FakeWindows& w_;
  std::map<uint32_t, int32_t> current_;
  bool faults_ = false;
  int current_calls_ = 0;
};
