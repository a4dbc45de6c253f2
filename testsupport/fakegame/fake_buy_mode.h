// Buy mode in the fake game: the move tool (cMoveTool: mode +52, cursor +60,
// definition +68, purchase byte +117, portal byte +119, press bytes +123 and
// +151; MouseMove 7, MouseDown 8, MouseUp 11, KeyDown 18, BeginPlacing 22), its
// cursor object (cXCursorObject: held object +432, fits word +436; Remove 20,
// Relayout 34), held objects (facing word +76, slot kinds +82, rotation step
// +120, slot records +308/+312 of 36 bytes), cXObject::Turn (19), the placement
// tests in slot 24 over a fit table per (tile, facing) that writes the game's
// error code [0xA67078], cXMTObject::Relayout (34), the game functions the move
// tool's callers use (RefreshAfterTurn, RedrawTile, CurrentLevel, the placement
// error strings at [0xA6713C], CPState::SelectProduct and MarkDirty on the panel
// state at [[0xA63570] +196], cTSWinBtn::SetChecked), a cWinCatalog window
// (current button +544, Product list +1140/+1144) of Products (name +4,
// description +28, price +52, button +56, definition +64) and ProductButtons
// (+480), the simulator at [[0xA67044] +28], and a counter of bytes written.
//
// Written from the game's documented layouts with literal offsets.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fakegame/fake_build_tools.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"

struct FakeSlotRecord {
  int16_t occupied = 0;
  int32_t kind = 0;
};

// The game writes its error code only when it has one: a 0 below leaves the code
// as it was.
struct FakeFit {
  bool fits = true;
  int32_t error = 0;  // written to the game's error code when it does not fit
};

class FakeBuyMode {
 public:
  FakeBuyMode(FakeObjects& objects, FakeWindows& windows);

  FakeClass cursor_class, cpstate_class, simulator_class;

  uint32_t tool() const { return tool_; }
  uint32_t cursor() const { return cursor_; }
  // The cursor holds the object (the cursor put in the tool first); Release takes
  // the cursor away (nothing held).
  void Hold(uint32_t object);
  void Release();
  // A catalogue purchase in hand: mode 2, the purchase byte and the definition.
  void SetPurchase(uint32_t definition);

  // Held objects' fields.
  void SetFacingWord(uint32_t object, uint16_t word);
  uint16_t FacingWord(uint32_t object) const;
  void SetRotationStep(uint32_t object, uint16_t step);
  void SetSlotKinds(uint32_t object, uint16_t kinds);
  void SetSlotRecords(uint32_t object, const std::vector<FakeSlotRecord>& records);
  // The record range given raw (a damaged list).
  void SetSlotRange(uint32_t object, uint32_t begin, uint32_t end);

  // Whether the held object fits on a tile with a facing; others use default_fit.
  void SetFit(int32_t tile_x, int32_t tile_y, int32_t facing, FakeFit fit);
  FakeFit default_fit;

  // The scripted game.
  bool drop_takes = true;            // a release over a fitting tile puts the held object down
  int32_t drop_error = 0;            // written to the error code when it does not
  bool pick_up_takes = true;         // a press on an object takes it into the cursor
  int32_t pick_up_error = 0;         // written to the error code when it does not
  bool delete_takes = true;          // a portal release takes the portal off the lot
  bool turn_takes = true;            // cXObject::Turn turns the object
  std::set<int32_t> refused_facings; // ... but not to these facings
  bool begin_makes_cursor = true;    // BeginPlacing puts the cursor in the tool
  bool mouse_left_on_move = false;   // the game calls MouseLeft during a mouse move
  int32_t current_level = 1;         // CurrentLevel's answer
  uint32_t release_mode = 0;         // the tool's mode (+52) during the last MouseUp
  uint8_t release_portal_flag = 0;   // and its byte +119 then
  std::vector<FakeMethodFault> faults;
  // What a scripted game does besides, after the fake's own answer to a call (the
  // calls that end without a value of their own: presses, keys, functions).
  std::function<void(const FakeToolCall& call)> after_call;

  // The placement error strings; loaded: the string set is in place from the start,
  // else LoadPlacementErrors puts it there.
  void SetPlacementErrors(const std::map<int32_t, std::string>& texts, bool loaded);
  int32_t error_code() const;
  void SetErrorCode(int32_t code);

  // The open catalogue: a cWinCatalog under the parent.
  uint32_t NewCatalog(uint32_t parent);
  // A Product in the catalogue's list with its ProductButton window.
  uint32_t AddProduct(uint32_t catalog, uint32_t definition, const std::string& name, int32_t price);
  uint32_t ButtonOf(uint32_t product) const;
  void SetCurrentButton(uint32_t catalog, uint32_t button);
  // The list's bounds given raw.
  void SetProductRange(uint32_t catalog, uint32_t begin, uint32_t end);
  uint32_t panel_state() const { return panel_state_; }

  // The simulator (no_family 1: a lot without a household); RemoveSimulator: none.
  void SetSimulator(uint16_t no_family, int32_t funds);
  void RemoveSimulator();

  // Calls the fakes received, in order (tool methods, object methods, functions).
  std::vector<FakeToolCall> calls;
  std::vector<std::string> Methods() const { return FakeCallMethods(calls); }
  int CallsOf(const std::string& method) const { return FakeCallCount(calls, method); }

  // The write counter: bytes of the watched ranges that differ from when they were
  // watched.
  void WatchWrites(const std::vector<std::pair<uint32_t, uint32_t>>& ranges);
  int WrittenBytes() const;

 private:
  uint32_t Record(const std::string& method, const GameCall& call, bool mouse);
  void InstallSlot(FakeClass& cls, int slot, uint32_t game_address, const std::string& method);
  void InstallFunctions();
  FakeFit FitFor(uint32_t object, int32_t tile_x, int32_t tile_y) const;
  void Refuse(int32_t code);
  uint32_t ObjectWithId(int32_t id) const;

  FakeObjects& objects_;
  FakeWindows& windows_;
  FakeGame& game_;
  uint32_t tool_ = 0;
  uint32_t cursor_ = 0;
  uint32_t panel_state_ = 0;
  uint32_t error_set_ = 0;
  std::map<int32_t, uint32_t> error_texts_;
  std::map<std::tuple<int32_t, int32_t, int32_t>, FakeFit> fits_;
  std::map<uint32_t, uint32_t> buttons_;  // product -> button
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> watched_;
};
