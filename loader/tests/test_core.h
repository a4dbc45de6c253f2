// A core for the loader's tests. What it does is chosen by words in testcore.txt
// in the mod folder, read at KR_Init:
//   refuse          KR_Init returns 0
//   init_fault      KR_Init faults
//   init_loop       KR_Init runs a message loop for 1500 ms
//   loop_then_fault KR_Init runs a message loop for 1500 ms, then faults
//   tick_fault      the third tick of the first load faults
//   busy            KR_Busy answers 1
//   shutdown_fault  KR_Shutdown faults
//   shutdown_keep   KR_Shutdown asks to stay loaded, as a core whose hooks are
//                   not all gone does
//   throw_init, throw_tick (the third), throw_message (kCoreThrow), throw_busy,
//   throw_shutdown: that entry function throws a C++ exception
// Every call is written to the host log as "testcore: ..." lines.
#pragma once

#include <windows.h>

constexpr UINT kCorePoison = WM_APP + 0x60;         // faults
constexpr UINT kCoreHandleStore = WM_APP + 0x61;    // handled; stores 0x1234 + word
constexpr UINT kCoreHandleNoStore = WM_APP + 0x62;  // handled; stores nothing
constexpr UINT kCoreNegative = WM_APP + 0x63;       // answers -1
constexpr UINT kCoreNestedLoop = WM_APP + 0x64;     // runs a message loop for word ms
constexpr UINT kCoreThrow = WM_APP + 0x65;          // throws with throw_message
