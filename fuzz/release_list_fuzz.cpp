// libFuzzer target: the releases list reader against nlohmann's DOM parser.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/release_list_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = release_list_fuzz::CheckReleaseList(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "release list check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
