/*
 * Calls game functions under a fault guard. CallGameFunction checks the build signature, rebases
 * the address and hands a GameCall to GuardedGameCall, which refuses low targets and bad argument
 * counts and runs CallBody through RunGuarded. With KR_REAL_GAME_CALLS the body goes through the
 * x86 call sequence. Otherwise an address resolves to a fake that a test registered, or to one
 * served by a call directory read from the game image. The slot helpers take the target from an
 * object's virtual table, and CallCheckedSlot calls it only when it equals the expected rebased
 * address.
 */
#include "mod/core/game_access/game_call.h"

#include "mod/core/game_access/game_memory.h"
#include "mod/core/seh_guard.h"
#include "mod/core/game_access/signatures.h"

#if !defined(KR_REAL_GAME_CALLS)
#include <unordered_map>
#endif

#if defined(KR_REAL_GAME_CALLS)
// The call sequence itself, in game_call_x86.cpp.
extern "C" uint32_t KrGameCallX86(uint32_t function, GameArg self, const GameArg* args, int count) asm(
    "kr_game_call_x86");
#endif

namespace {

// Targets below this are refused before any call is made, so a null or small value is never
// called.
constexpr uint32_t kLowestCallable = 0x10000;

#if !defined(KR_REAL_GAME_CALLS)
struct FakeEntry {
  FakeGameFunction function;
  void* context;
};

std::unordered_map<uint32_t, FakeEntry> g_fakes;  // process address -> fake

uint32_t RunDirectoryCall(void* call_function, const GameCall& call) {
  return reinterpret_cast<uint32_t (*)(const GameCall*)>(call_function)(&call);
}

// The directory's call function for this address, or null.
void* DirectoryCallFor(uint32_t function) {
  const uint32_t base = CurrentGameImage().image_base;
  if (base == 0) return nullptr;
  FakeCallDirectory directory;
  // The directory is read with a guarded read and used only when its mark matches, both function
  // pointers are set and serves accepts this address.
  if (!SafeRead(base + kFakeCallDirectoryOffset, &directory, sizeof directory) ||
      directory.mark != kFakeCallDirectoryMark || directory.serves == nullptr || directory.call == nullptr ||
      !directory.serves(function))
    return nullptr;
  return reinterpret_cast<void*>(directory.call);
}
#endif

// Inputs and output of one guarded call. The guarded frame holds nothing with a
// destructor, so a fault that skips the rest of it loses nothing.
struct CallFrame {
  const GameCall* call;
#if !defined(KR_REAL_GAME_CALLS)
  FakeEntry fake;
#endif
  uint32_t result;
};

void CallBody(void* context) {
  CallFrame* frame = static_cast<CallFrame*>(context);
  const GameCall& call = *frame->call;
#if defined(KR_REAL_GAME_CALLS)
  // Only a thiscall passes its object; every other form gets 0 for it.
  frame->result = KrGameCallX86(call.function, call.form == GameCallForm::kThiscall ? call.self : 0, call.args,
                                call.count);
#else
  frame->result = frame->fake.function(frame->fake.context, call);
#endif
}

GameCall MakeCall(GameCallForm form, uint32_t function, GameArg self, std::initializer_list<GameArg> args) {
  GameCall call;
  call.form = form;
  call.function = function;
  call.self = self;
  // The count keeps the full list size even when extra arguments are dropped below: 10 arguments
  // against a limit of 8 leave count at 10, so GuardedGameCall refuses the call.
  call.count = static_cast<int>(args.size());
  int i = 0;
  for (GameArg a : args) {
    if (i == kMaxGameCallArgs) break;
    call.args[i++] = a;
  }
  return call;
}

}  // namespace

bool GuardedGameCall(const GameCall& call, uint32_t* result) {
  if (call.function < kLowestCallable || call.count < 0 || call.count > kMaxGameCallArgs) return false;
#if defined(KR_REAL_GAME_CALLS)
  CallFrame frame{&call, 0};
#else
  // No game code exists in the test builds: an address that neither this copy's
  // table nor the image's call directory serves fails as a jump into nowhere would.
  const auto fake = g_fakes.find(call.function);
  FakeEntry entry{};
  // A registered fake wins over the directory; an address neither one serves fails without a call.
  if (fake != g_fakes.end()) {
    entry = fake->second;
  } else if (void* served = DirectoryCallFor(call.function)) {
    entry = FakeEntry{&RunDirectoryCall, served};
  } else {
    return false;
  }
  CallFrame frame{&call, entry, 0};
#endif
  // On a fault the caller's result is left unwritten.
  if (!RunGuarded(&CallBody, &frame)) return false;
  if (result != nullptr) *result = frame.result;
  return true;
}

bool CallGameFunction(uint32_t game_address, GameCallForm form, GameArg self, std::initializer_list<GameArg> args,
                      uint32_t* result) {
  if (!SignatureOk(game_address)) return false;
  return GuardedGameCall(MakeCall(form, GameAddress(game_address), self, args), result);
}

uint32_t VirtualSlotTarget(uint32_t object, int slot) {
  // A negative slot gives 0 without a read; slot 3 reads the entry 12 bytes into the table.
  if (slot < 0) return 0;
  const uint32_t table = ReadPointerOr(object, 0);
  if (table == 0) return 0;
  return ReadPointerOr(table + 4u * static_cast<uint32_t>(slot), 0);
}

SlotCall CallCheckedSlot(uint32_t object, int slot, uint32_t game_address, std::initializer_list<GameArg> args,
                         uint32_t* result, uint32_t* slot_value) {
  const uint32_t target = VirtualSlotTarget(object, slot);
  // Written before the checks, so on a mismatch the caller still sees which target the slot
  // actually held.
  if (slot_value != nullptr) *slot_value = target;
  if (target == 0 || target != GameAddress(game_address) || !SignatureOk(game_address)) return SlotCall::kSlotMismatch;
  return GuardedGameCall(MakeCall(GameCallForm::kThiscall, target, object, args), result) ? SlotCall::kDone
                                                                                           : SlotCall::kFault;
}

bool CallVirtualSlot(uint32_t object, int slot, std::initializer_list<GameArg> args, uint32_t* result) {
  const uint32_t target = VirtualSlotTarget(object, slot);
  if (target == 0) return false;
  return GuardedGameCall(MakeCall(GameCallForm::kThiscall, target, object, args), result);
}

bool GuardedToolMouseCall(const ToolMouseCall& call) {
  // x and y go over as their 32-bit patterns through uint32_t, followed by a fixed 0 and the
  // event.
  return GuardedGameCall(MakeCall(GameCallForm::kThiscall, call.method, call.tool,
                                  {static_cast<GameArg>(static_cast<uint32_t>(call.x)),
                                   static_cast<GameArg>(static_cast<uint32_t>(call.y)), 0, call.event}),
                         nullptr);
}

#if !defined(KR_REAL_GAME_CALLS)

void RegisterFakeGameFunction(uint32_t process_address, FakeGameFunction function, void* context) {
  // Registering an address again replaces its earlier fake.
  g_fakes[process_address] = FakeEntry{function, context};
}

void UnregisterFakeGameFunction(uint32_t process_address) { g_fakes.erase(process_address); }

void ClearFakeGameFunctions() { g_fakes.clear(); }

#endif
