/*
 * Starts the loader when the process attaches this DLL; other notifications do nothing.
 */
#include <windows.h>

#include "loader/loader_start.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) LoaderAttach(self);
  return TRUE;
}
