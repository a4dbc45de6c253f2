// Where the speech backend meets the system loader.
#pragma once

#include <string>

using PrismProc = void (*)();

// Loads the library at this full path, searching only its own folder and the
// system folder for what it imports. Null with the system's error code on failure.
void* LoadPrismLibrary(const std::wstring& path, unsigned long* error);
PrismProc FindPrismExport(void* module, const char* name);
