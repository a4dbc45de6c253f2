// libFuzzer target: the IFF chunk walk and the string list decoder over any bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/iff_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = iff_fuzz::CheckIff(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "iff check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
