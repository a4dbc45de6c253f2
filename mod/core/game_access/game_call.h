// Calls of the game's own functions and virtual slots, each under an exception
// guard of its own.
//
// In the 32-bit build the game's code is called in its own calling form (thiscall,
// stdcall or cdecl, as the caller chooses for that function). In the
// test builds (64-bit under Wine, and native) no game code exists: the address is
// looked up in a table of fake functions that the tests register, and a call of an
// address without a fake fails as a fault would.
#pragma once

#include <cstdint>
#include <initializer_list>

#if defined(_WIN32) && !defined(_WIN64)
#define KR_REAL_GAME_CALLS 1
#endif

// One argument as the game receives it: a 32-bit value, a game address, or a
// pointer to the mod's own memory that the game reads or fills (a string object, a
// point, an event record), which is 32-bit in the build that calls the game.
using GameArg = uintptr_t;

// The calling forms of the game's code. All push the arguments right to left;
// thiscall passes the object in ECX and the callee removes the arguments, stdcall
// the same without an object, cdecl leaves their removal to the caller.
enum class GameCallForm : uint8_t { kThiscall, kStdcall, kCdecl };

constexpr int kMaxGameCallArgs = 8;

struct GameCall {
  GameCallForm form = GameCallForm::kCdecl;
  uint32_t function = 0;  // process address
  GameArg self = 0;       // the object of a thiscall; unused otherwise
  GameArg args[kMaxGameCallArgs] = {};
  int count = 0;
};

// The one guarded call. True when the function returned, with its 32-bit result
// (EAX; a byte result is its low 8 bits) in *result when given; false when it
// faulted, when the function address is below 0x10000 or the arguments are too
// many. *result is written only on success.
bool GuardedGameCall(const GameCall& call, uint32_t* result);

// The guarded-call pattern for a function of the table of checked game functions:
// nothing is called unless SignatureOk(game_address); the address is rebased at
// the call. False when the gate is closed or the call faulted.
bool CallGameFunction(uint32_t game_address, GameCallForm form, GameArg self, std::initializer_list<GameArg> args,
                      uint32_t* result = nullptr);

// The function pointer in an object's virtual slot (byte 4 * slot of its virtual
// table); 0 when the object or its table cannot be read.
uint32_t VirtualSlotTarget(uint32_t object, int slot);

enum class SlotCall : uint8_t {
  kDone,          // the slot held the function, its row matched, and it returned
  kSlotMismatch,  // the slot holds something else, or the row did not match: nothing called
  kFault,         // called, and it faulted
};

// A member call through an object's virtual slot that must hold the rebased
// address of game_address, whose row must have matched. *slot_value receives what
// the slot holds (for the caller's log line).
SlotCall CallCheckedSlot(uint32_t object, int slot, uint32_t game_address, std::initializer_list<GameArg> args,
                         uint32_t* result = nullptr, uint32_t* slot_value = nullptr);

// A member call through a virtual slot with no gate: a slot that cannot be read
// fails as a fault.
bool CallVirtualSlot(uint32_t object, int slot, std::initializer_list<GameArg> args, uint32_t* result = nullptr);

// A game tool's mouse method called on the tool with (x, y, 0, event).
struct ToolMouseCall {
  uint32_t method = 0;  // process address
  uint32_t tool = 0;
  int32_t x = 0;
  int32_t y = 0;
  GameArg event = 0;    // the 48-byte event record
};
bool GuardedToolMouseCall(const ToolMouseCall& call);

#if !defined(KR_REAL_GAME_CALLS)
// Test builds: what a call of a process address runs. The fake's result is the
// call's; a fault inside the fake makes the call fail.
using FakeGameFunction = uint32_t (*)(void* context, const GameCall& call);
void RegisterFakeGameFunction(uint32_t process_address, FakeGameFunction function, void* context);
void UnregisterFakeGameFunction(uint32_t process_address);
void ClearFakeGameFunctions();

// Under Windows the test builds also run an address without a fake when it holds a
// call thunk of exactly this form (mov rax, target; jmp rax), which the fake game
// kit writes so that another copy of the mod in the process (a loaded library)
// reaches the kit's fakes. Nothing else in fake memory is ever run.
constexpr uint8_t kCallThunkBytes = 12;
constexpr uint8_t kCallThunkLoad[2] = {0x48, 0xB8};  // then the target's 8 bytes
constexpr uint8_t kCallThunkJump[2] = {0xFF, 0xE0};
using CallThunkTarget = uint32_t (*)(const GameCall* call);
#endif
