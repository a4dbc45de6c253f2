// The fifteen version functions the loader passes on to the system's version
// library. Each export is a stub without a frame of its own that jumps through its
// slot of the forward table, so the system function sees the caller's own
// arguments and returns straight to it, whatever the function's signature.
#pragma once

#include <windows.h>

constexpr int kForwardedVersionFunctions = 15;

extern "C" {

struct VersionForwardTable {
  void* slots[kForwardedVersionFunctions];  // filled before module is published
  HMODULE module;                           // the system's version library, once loaded
};

extern VersionForwardTable g_version_forward;

// The target a stub jumps to when its slot was empty at the call: the system
// function, or, when the system library or that function is missing, a function of
// the same signature that fails the call with ERROR_PROC_NOT_FOUND.
void* VersionTarget(int slot);
}

// The export name of a slot (slot order: the forward table's).
const char* VersionSlotName(int slot);

// The stub exported for a slot.
void* VersionStub(int slot);

// Loads the system's version library from the system folder and fills the table;
// does nothing once it is loaded.
void LoadSystemVersionLib();
