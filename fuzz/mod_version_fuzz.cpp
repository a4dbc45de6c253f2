// libFuzzer target: ParseModVersion against the published pattern, and the laws
// of the version order.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/mod_version_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = version_fuzz::CheckModVersion(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "mod version check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
