// libFuzzer target: the rule for names inside a release ZIP.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/zip_names_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = names_fuzz::CheckZipNames(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "zip names check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
