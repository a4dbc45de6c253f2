#include "speech/prism_library.h"

// Native builds have no speech library: binding fails as for a missing file.
void* LoadPrismLibrary(const std::wstring&, unsigned long* error) {
  *error = 126;
  return nullptr;
}
PrismProc FindPrismExport(void*, const char*) { return nullptr; }
