#include <windows.h>

#include "mod/core/seh_guard.h"

namespace {

GuardKeeperSave g_keeper_save = nullptr;
GuardKeeperRestore g_keeper_restore = nullptr;

}  // namespace

void SetGuardKeeper(GuardKeeperSave save, GuardKeeperRestore restore) {
  g_keeper_save = save;
  g_keeper_restore = restore;
}

#if defined(_WIN64)

// The 64-bit test build: a vectored handler sends a fault inside a guard to a
// per-thread recovery point. It does not unwind the frames in between, which the
// test build does not need.
namespace {

struct GuardFrame {
  void* jump[5];
  GuardFrame* previous;
  uint32_t code;
  int32_t kept;  // the keeper's value at entry
};

constexpr DWORD kGccCxxException = 0x20474343;

// TlsGetValue, not thread_local: the handler runs on whatever thread faulted and
// must not allocate there.
struct GuardRuntime {
  DWORD tls = TLS_OUT_OF_INDEXES;
  void* handler = nullptr;
  GuardRuntime();
  ~GuardRuntime() {
    // The handler must not outlive the module that holds its code.
    if (handler != nullptr) RemoveVectoredExceptionHandler(handler);
    if (tls != TLS_OUT_OF_INDEXES) TlsFree(tls);
  }
};

GuardRuntime g_guard;

GuardFrame* TopFrame() { return static_cast<GuardFrame*>(TlsGetValue(g_guard.tls)); }

[[noreturn]] void RecoverFromFault() { __builtin_longjmp(TopFrame()->jump, 1); }

LONG CALLBACK GuardHandler(EXCEPTION_POINTERS* info) {
  if (g_guard.tls == TLS_OUT_OF_INDEXES) return EXCEPTION_CONTINUE_SEARCH;
  GuardFrame* top = TopFrame();
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  // Informational codes (debug output, thread names) and C++ throws, which the
  // code inside the guard may catch itself, are not faults.
  if (top == nullptr || (code & 0x80000000u) == 0 || code == kGccCxxException) return EXCEPTION_CONTINUE_SEARCH;
  top->code = code;
  CONTEXT* context = info->ContextRecord;
  context->Rsp = (context->Rsp & ~static_cast<DWORD64>(15)) - 8;  // as if called
  context->Rip = reinterpret_cast<DWORD64>(&RecoverFromFault);
  return EXCEPTION_CONTINUE_EXECUTION;
}

GuardRuntime::GuardRuntime() {
  tls = TlsAlloc();
  // First in line: the innermost guard of a thread is the newest module's.
  handler = AddVectoredExceptionHandler(1, &GuardHandler);
}

}  // namespace

namespace {

// The keeper's save reads a thread-local, a locked lookup in this runtime: leaf
// bodies, which cannot change what it keeps, skip it.
__attribute__((noinline)) bool RunGuardedKeeping(GuardedBody body, void* context, uint32_t* exception_code,
                                                 bool keep) {
  GuardFrame frame{};
  frame.previous = TopFrame();
  const bool kept = keep && g_keeper_save != nullptr;
  frame.kept = kept ? g_keeper_save() : 0;
  if (__builtin_setjmp(frame.jump) == 0) {
    TlsSetValue(g_guard.tls, &frame);
    body(context);
    TlsSetValue(g_guard.tls, frame.previous);
    return true;
  }
  TlsSetValue(g_guard.tls, frame.previous);
  // The frames jumped over were not unwound: what they would have put back on
  // their way out is put back here.
  if (kept && g_keeper_restore != nullptr) g_keeper_restore(frame.kept);
  if (exception_code != nullptr) *exception_code = frame.code;
  return false;
}

}  // namespace

bool RunGuarded(GuardedBody body, void* context, uint32_t* exception_code) {
  return RunGuardedKeeping(body, context, exception_code, true);
}

bool RunGuardedLeaf(GuardedBody body, void* context, uint32_t* exception_code) {
  return RunGuardedKeeping(body, context, exception_code, false);
}

#else

// The 32-bit build: a real registration on the thread's exception chain (FS:[0]).
// Its handler unwinds every frame registered above it, the game's own included,
// before it resumes at the guard.
namespace {

struct SehFrame {
  SehFrame* previous;  // the chain link and the handler come first, as the system expects
  void* handler;
  void* jump[5];
  uint32_t code;
};

SehFrame* ChainHead() {
  SehFrame* head;
  __asm__ volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void SetChainHead(SehFrame* head) { __asm__ volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

extern "C" EXCEPTION_DISPOSITION __cdecl GuardSehHandler(EXCEPTION_RECORD* record, void* establisher, CONTEXT*,
                                                         void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  // C++ exceptions of this runtime do not travel as structured exceptions, so
  // everything that arrives here is a fault.
  SehFrame* frame = static_cast<SehFrame*>(establisher);
  frame->code = record->ExceptionCode;
  RtlUnwind(frame, nullptr, record, nullptr);  // leaves our frame at the head
  SetChainHead(frame->previous);
  __builtin_longjmp(frame->jump, 1);
}

}  // namespace

__attribute__((noinline)) bool RunGuarded(GuardedBody body, void* context, uint32_t* exception_code) {
  SehFrame frame{};
  frame.handler = reinterpret_cast<void*>(&GuardSehHandler);
  if (__builtin_setjmp(frame.jump) == 0) {
    frame.previous = ChainHead();
    SetChainHead(&frame);
    body(context);
    SetChainHead(frame.previous);
    return true;
  }
  if (exception_code != nullptr) *exception_code = frame.code;
  return false;
}

// No keeper here: the unwind does its work.
bool RunGuardedLeaf(GuardedBody body, void* context, uint32_t* exception_code) {
  return RunGuarded(body, context, exception_code);
}

namespace {

extern "C" EXCEPTION_DISPOSITION __cdecl UnwindNoticeHandler(EXCEPTION_RECORD* record, void* establisher, CONTEXT*,
                                                             void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
    static_cast<UnwindNotice*>(establisher)->on_unwind();
  }
  return ExceptionContinueSearch;
}

}  // namespace

void EnterUnwindNotice(UnwindNotice* notice, void (*on_unwind)()) {
  notice->handler = reinterpret_cast<void*>(&UnwindNoticeHandler);
  notice->on_unwind = on_unwind;
  notice->previous = ChainHead();
  SetChainHead(reinterpret_cast<SehFrame*>(notice));
}

void LeaveUnwindNotice(UnwindNotice* notice) { SetChainHead(static_cast<SehFrame*>(notice->previous)); }

#endif
