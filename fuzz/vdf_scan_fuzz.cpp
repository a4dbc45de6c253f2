// libFuzzer target: the library list scanner against std::regex.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/vdf_scan_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = vdf_fuzz::CheckVdfScan(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "vdf scan check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
