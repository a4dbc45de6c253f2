/*
 * Tests the loader's search for the game window. EnumWindows runs MatchGameWindow over the
 * top-level windows, with a GameWindowSearch naming a process, and FindGameWindow repeats the
 * search until a window appears or it gives up. ClassWindow registers a class and makes a window
 * of it for each case. The two definitions below give the loader's start code the digest and image
 * base it refers to, with this test program as the image.
 */
#include "loader/loader_start.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

// This test program makes no build the supported one, and is its own game image.
extern const char kSupportedExeSha256[] = "";
HMODULE GameImageBase() { return GetModuleHandleW(nullptr); }

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM word, LPARAM long_param) {
  return DefWindowProcA(window, message, word, long_param);
}

// A top-level window of its own class (and, when given, a child of another class).
class ClassWindow {
 public:
  explicit ClassWindow(const char* class_name, HWND parent = nullptr) : name_(class_name) {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = &PlainProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    // The destructor unregisters the class, so a later window can register the same name again.
    RegisterClassA(&window_class);
    window_ = CreateWindowExA(0, class_name, "", parent != nullptr ? WS_CHILD : WS_OVERLAPPED, 0, 0, 10, 10, parent,
                              nullptr, window_class.hInstance, nullptr);
  }
  ~ClassWindow() {
    DestroyWindow(window_);
    UnregisterClassA(name_, GetModuleHandleW(nullptr));
  }
  HWND get() const { return window_; }

 private:
  const char* name_;
  HWND window_ = nullptr;
};

HWND Search(DWORD process) {
  GameWindowSearch search;
  search.process_id = process;
  EnumWindows(&MatchGameWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(LoaderStart, OnlyATopLevelGonzoOfTheOwnProcessIsTaken) {
  struct Case {
    const char* class_name;
    bool taken;
  } cases[] = {{"Gonzo", true}, {"gonzo", false}, {"GONZO", false}, {"Gonzo2", false}, {"Gonz", false}};
  for (const Case& c : cases) {
    ClassWindow window(c.class_name);
    ASSERT_NE(window.get(), nullptr) << c.class_name;
    // Only the exact, case-sensitive class name Gonzo matches.
    EXPECT_EQ(Search(GetCurrentProcessId()), c.taken ? window.get() : nullptr) << c.class_name;
  }
  ClassWindow game("Gonzo");
  // Any other process id must reject this process's Gonzo window.
  EXPECT_EQ(Search(GetCurrentProcessId() + 4), nullptr) << "a window of another process";
}

TEST(LoaderStart, ChildWindowsAreNotSearched) {
  ClassWindow parent("KrParent");
  ClassWindow child("Gonzo", parent.get());
  ASSERT_NE(child.get(), nullptr);
  // A Gonzo window that is a child is not top-level, so EnumWindows never offers it.
  EXPECT_EQ(Search(GetCurrentProcessId()), nullptr);
}

TEST(LoaderStart, SearchFindsAWindowCreatedLateAndGivesUp) {
  EXPECT_EQ(FindGameWindow(3), nullptr);
  HWND created = nullptr;
  // The window appears 300 ms into the search and stays about 1000 ms; created is read only after
  // join.
  std::thread maker([&] {
    Sleep(300);
    ClassWindow game("Gonzo");
    created = game.get();
    Sleep(1000);  // alive while the search runs
  });
  const HWND found = FindGameWindow(100);
  maker.join();
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(found, created);
}

}  // namespace
