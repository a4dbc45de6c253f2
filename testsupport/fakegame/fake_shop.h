// Buy mode as a shop the tests script, over the fake buy mode, objects and windows:
// product buttons of the catalogue whose press hands a purchase of their product to
// the move tool (mode 2, purchase byte, definition, a cursor object holding a new
// object of that definition); a drop that puts the held object on the lot at the
// tile and, on request, hands over the next one; KeyDown 27 leaving a moved object
// where it stood, 46 selling it (raising the simulator's funds) or throwing it away
// or, on request, keeping it in hand; the panel state's deselect ending a purchase.
//
// Positions are taken with the camera unturned (rotation 0). Written from the game's
// documented layouts with literal offsets.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "fakegame/fake_buy_mode.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"

struct FakeShopProduct {
  uint32_t definition = 0;
  uint32_t product = 0;
  uint32_t button = 0;
};

class FakeShop {
 public:
  FakeShop(FakeBuyMode& buy, FakeObjects& objects, FakeWindows& windows);
  ~FakeShop();
  FakeShop(const FakeShop&) = delete;
  FakeShop& operator=(const FakeShop&) = delete;

  // A product of the catalogue with its definition (the name and attribute words
  // given); pressing its button puts a purchase of it in hand.
  FakeShopProduct AddProduct(uint32_t catalog, const std::string& name, int32_t price,
                             const std::map<int, uint16_t>& attributes = {});
  // What the button's press does: a new object of the definition in hand as a
  // purchase; the object.
  uint32_t HandOver(uint32_t definition);
  // The purchase ended as the game ends it: nothing in hand.
  void EndPurchase();

  // The scripted game.
  bool hand_over_next = false;  // a drop of a purchase puts another one in hand
  int32_t sale_gain = 0;        // a Delete on a moved object adds this to the funds
  bool keeps_on_delete = false; // ... or the object stays in hand
  uint16_t rotation_step = 2;   // of the objects handed over
  int32_t facing = 2;           // their facing when handed over

  uint32_t last_dropped() const { return last_dropped_; }
  int drops() const { return drops_; }

 private:
  void AfterCall(const FakeToolCall& call);

  FakeBuyMode& buy_;
  FakeObjects& objects_;
  FakeWindows& windows_;
  FakeGame& game_;
  uint32_t last_dropped_ = 0;
  int drops_ = 0;
};
