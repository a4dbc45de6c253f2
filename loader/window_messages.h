// The window messages the loader itself consumes on the game window.
#pragma once

#include <cstdint>

constexpr uint32_t kLoadCoreMessage = 0x85A1;  // posted once by the start-up thread
constexpr uintptr_t kCoreTimerId = 0x5A11;
constexpr uint32_t kCoreTimerMs = 30;

constexpr uint32_t kWmNcDestroy = 0x0082;
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr uint32_t kWmSysKeyDown = 0x0104;
constexpr uint32_t kWmTimer = 0x0113;
constexpr uintptr_t kVkF12 = 0x7B;

// Control+Alt+F12. With Control held, Alt+F12 can arrive as a plain key-down; as a
// system key-down Alt is implied, so only Control is asked for.
bool IsReloadHotKey(uint32_t message, uintptr_t key, bool control_down, bool alt_down);
