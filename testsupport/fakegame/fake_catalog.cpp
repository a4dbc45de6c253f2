/*
 * Builds a paged catalogue for tests. The constructor makes one Product object for each entry of
 * every page and keeps the records and names per page. It then lays out a list window holding a
 * previous arrow, a row of per_page ProductButton windows and a next arrow. Each arrow runs Turn
 * after refill_ms. Turn counts the press and, when the target page exists, calls ShowPage, which
 * fills the buttons' +480 fields and texts, hides unused buttons and sets each arrow's enabled
 * byte.
 */
#include "fakegame/fake_catalog.h"

#include <utility>

FakePagedCatalog::FakePagedCatalog(FakeGame& game, FakeWindows& windows, uint32_t parent,
                                   std::vector<std::vector<FakeCatalogProduct>> pages, size_t per_page,
                                   uint64_t refill_ms)
    : game_(game), windows_(windows) {
  for (const auto& page : pages) {
    std::vector<uint32_t> records;
    std::vector<std::string> names;
    for (const FakeCatalogProduct& p : page) {
      records.push_back(NewProduct(p));
      names.push_back(p.name);
    }
    products_.push_back(std::move(records));
    names_.push_back(std::move(names));
  }
  list_ = windows_.NewWindow("cTSWin", parent);
  // The list is sized to hold both arrows and the row. With per_page 3 it spans 0 to 220, the
  // buttons sit at 20-70, 80-130 and 140-190, and the next arrow at 200-210.
  windows_.SetRect(list_, {0, 100, 40 + 60 * static_cast<int32_t>(per_page), 160});
  previous_ = windows_.NewWindow("cTSWinBtn", list_);
  windows_.SetRect(previous_, {4, 0, 14, 50});
  for (size_t i = 0; i < per_page; ++i) {
    const uint32_t button = windows_.NewWindow("ProductButton", list_);
    const int32_t left = 20 + 60 * static_cast<int32_t>(i);
    windows_.SetRect(button, {left, 0, left + 50, 50});
    buttons_.push_back(button);
  }
  next_ = windows_.NewWindow("cTSWinBtn", list_);
  const int32_t right = 20 + 60 * static_cast<int32_t>(per_page);
  windows_.SetRect(next_, {right, 0, right + 10, 50});
  // Both arrows get the same delayed reaction, -1 for previous and +1 for next, so a refill shows
  // refill_ms after the press. The reaction keeps this, so the catalogue must stay alive while the
  // arrows can be pressed.
  for (int direction : {-1, 1}) {
    FakeReaction turn;
    turn.kind = FakeReaction::Kind::kRun;
    turn.delay_ms = refill_ms;
    turn.run = [this, direction] { Turn(direction); };
    windows_.React(direction > 0 ? next_ : previous_, turn);
  }
  // Starts on the first page, which must exist because ShowPage indexes it directly.
  ShowPage(0);
}

// Allocates a 200-byte catalogue record with the room flags at +78, a 128-byte definition pointing
// at it from +96, and an 80-byte Product with the name at +4, the price at +52 and the definition
// at +64. A name of up to 15 bytes is stored inline, and a 16-byte one gets a separate text with
// capacity 16.
uint32_t NewFakeProduct(FakeGame& game, FakeWindows& windows, const FakeCatalogProduct& spec) {
  const uint32_t record = game.Alloc(200);
  game.WriteU16(record + 78, static_cast<uint16_t>(spec.room_flags));
  const uint32_t definition = game.Alloc(128);
  game.WriteU32(definition + 96, record);
  const uint32_t product = game.NewObject(windows.Class("Product", {}), 80);
  FakeStringLayout name;
  name.size = static_cast<uint32_t>(spec.name.size());
  if (spec.name.size() < 16) {
    name.inline_text = spec.name;
  } else {
    name.capacity = name.size;
    name.text_pointer = game.NewText(spec.name);
  }
  game.PlaceStringRecord(product + 4, name);
  game.WriteU32(product + 52, static_cast<uint32_t>(spec.price));
  game.WriteU32(product + 64, definition);
  return product;
}

uint32_t FakePagedCatalog::NewProduct(const FakeCatalogProduct& spec) { return NewFakeProduct(game_, windows_, spec); }

void FakePagedCatalog::ShowPage(int page) {
  page_ = page;
  // The page is not range-checked here; Turn checks it before calling.
  const auto& records = products_[static_cast<size_t>(page)];
  // Buttons past the page's record count get 0 at +480 and empty text, and are hidden. A last page
  // of 2 products with 3 buttons hides the third.
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const bool filled = i < records.size();
    windows_.SetU32(buttons_[i], 480, filled ? records[i] : 0);
    windows_.SetText(buttons_[i], filled ? names_[static_cast<size_t>(page)][i] : "");
    windows_.SetShown(buttons_[i], filled);
  }
  // Previous is enabled only above page 0 and next only below the last page, and both are off once
  // DisableArrows has run. With a single page, both arrows stay disabled.
  const int last = static_cast<int>(products_.size()) - 1;
  windows_.SetEnabledByte(previous_, !arrows_disabled_ && page > 0 ? 1 : 0);
  windows_.SetEnabledByte(next_, !arrows_disabled_ && page < last ? 1 : 0);
}

void FakePagedCatalog::DisableArrows() {
  arrows_disabled_ = true;
  ShowPage(page_);
}

// Only hides the arrows; their enabled bytes and reactions stay as they were.
void FakePagedCatalog::RemoveArrows() {
  windows_.SetShown(previous_, false);
  windows_.SetShown(next_, false);
}

// Every reaction counts as a press, even when it cannot turn. For example, next on the last page
// raises presses but keeps the page.
void FakePagedCatalog::Turn(int direction) {
  ++presses_;
  const int target = page_ + direction;
  if (target < 0 || target >= static_cast<int>(products_.size())) return;
  ShowPage(target);
}
