// A paged catalogue in the fake game: a list window with a row of ProductButton
// windows (each +480 pointing to a Product object: name +4, price +52, definition +64,
// whose +96 catalogue record holds the room flags at +78) and two narrow tall page
// arrows beside it. A press of an arrow refills the buttons with the next or
// previous page a little later, as the game redraws, and disables the arrow that
// has no page left on its side.
//
// Written from the game's documented layouts with literal offsets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"

struct FakeCatalogProduct {
  std::string name;
  int16_t room_flags = 0;
  int32_t price = 0;
};

// A Product record of the game (its definition's catalogue record too), in no list.
uint32_t NewFakeProduct(FakeGame& game, FakeWindows& windows, const FakeCatalogProduct& spec);

class FakePagedCatalog {
 public:
  FakePagedCatalog(FakeGame& game, FakeWindows& windows, uint32_t parent,
                   std::vector<std::vector<FakeCatalogProduct>> pages, size_t per_page, uint64_t refill_ms = 100);

  uint32_t list() const { return list_; }
  const std::vector<uint32_t>& buttons() const { return buttons_; }
  uint32_t previous() const { return previous_; }
  uint32_t next() const { return next_; }
  int page() const { return page_; }
  int presses() const { return presses_; }
  // Shows a page at once (test set-up).
  void ShowPage(int page);
  // The arrows disabled or removed from the list, whatever the page.
  void DisableArrows();
  void RemoveArrows();

 private:
  uint32_t NewProduct(const FakeCatalogProduct& spec);
  void Turn(int direction);

  FakeGame& game_;
  FakeWindows& windows_;
  std::vector<std::vector<uint32_t>> products_;  // Product records per page
  std::vector<std::vector<std::string>> names_;
  uint32_t list_ = 0;
  std::vector<uint32_t> buttons_;
  uint32_t previous_ = 0;
  uint32_t next_ = 0;
  int page_ = 0;
  int presses_ = 0;
  bool arrows_disabled_ = false;
};
