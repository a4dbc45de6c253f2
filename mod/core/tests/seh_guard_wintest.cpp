/*
 * Checks Guarded. A body that finishes yields true and leaves the code untouched. A fault or
 * raised exception inside the body yields false and stores that exception's code. Faults come from
 * one page committed with no access rights, so any read or write of it faults. Further cases cover
 * nested guards, C++ exceptions handled inside the body, and two threads faulting at once.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "mod/core/seh_guard.h"

namespace {

volatile int* NoAccessPage() {
  // Allocated once, on first use. Function-local static initialisation is thread-safe, so the two
  // workers of the thread test share this page.
  static void* page = [] {
    void* p = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
    return p;
  }();
  // volatile keeps every access through the pointer, so the compiler cannot drop the reads whose
  // fault the tests expect.
  return static_cast<volatile int*>(page);
}

TEST(SehGuard, NormalBodyRunsAndReturnsTrue) {
  int ran = 0;
  uint32_t code = 7;
  EXPECT_TRUE(Guarded([&] { ran = 1; }, &code));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(code, 7u);
}

TEST(SehGuard, FaultsBecomeFailuresWithTheirCode) {
  struct Case {
    const char* name;
    void (*body)();
    uint32_t code;
  } cases[] = {
      {"read of a no-access page", [] { (void)*NoAccessPage(); }, 0xC0000005},
      {"write of a no-access page", [] { *NoAccessPage() = 1; }, 0xC0000005},
      {"raised exception", [] { RaiseException(0xE0001234, 0, 0, nullptr); }, 0xE0001234},
      {"noncontinuable", [] { RaiseException(0xE04B5245, EXCEPTION_NONCONTINUABLE, 0, nullptr); }, 0xE04B5245},
      {"breakpoint", [] { DebugBreak(); }, 0x80000003},
  };
  for (const Case& c : cases) {
    uint32_t code = 0;
    EXPECT_FALSE(Guarded(c.body, &code)) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
  }
}

TEST(SehGuard, InnermostGuardTakesTheFaultAndOuterGoesOn) {
  int after_inner = 0;
  uint32_t outer_code = 0, inner_code = 0;
  const bool outer = Guarded(
      [&] {
        EXPECT_FALSE(Guarded([] { (void)*NoAccessPage(); }, &inner_code));
        after_inner = 1;
      },
      &outer_code);
  EXPECT_TRUE(outer);
  EXPECT_EQ(after_inner, 1);
  EXPECT_EQ(inner_code, 0xC0000005u);
  // The outer frame is active again after the inner one recovered.
  EXPECT_FALSE(Guarded([] { Guarded([] {}); (void)*NoAccessPage(); }, &outer_code));
}

TEST(SehGuard, CxxExceptionsCaughtInsideTheBodyStayInside) {
  bool caught = false;
  EXPECT_TRUE(Guarded([&] {
    try {
      throw 5;
    } catch (int) {
      caught = true;
    }
  }));
  EXPECT_TRUE(caught);
}

TEST(SehGuard, EachThreadHasItsOwnGuards) {
  std::atomic<int> failures{0};
  auto worker = [&] {
    for (int i = 0; i < 200; ++i)
      if (!Guarded([] { (void)*NoAccessPage(); })) ++failures;
  };
  std::thread a(worker), b(worker);
  a.join();
  b.join();
  // Each of the 200 faults per thread must come back as a failure from that thread's own guard: 2
  // × 200 = 400.
  EXPECT_EQ(failures.load(), 400);
}

}  // namespace
