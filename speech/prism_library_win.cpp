#include <windows.h>

#include "speech/prism_library.h"

void* LoadPrismLibrary(const std::wstring& path, unsigned long* error) {
  // A full path alone would still let the library's own imports come from the
  // search path; keep them to its folder and the system folder.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  *error = module == nullptr ? GetLastError() : 0;
  return module;
}

PrismProc FindPrismExport(void* module, const char* name) {
  return reinterpret_cast<PrismProc>(GetProcAddress(static_cast<HMODULE>(module), name));
}
