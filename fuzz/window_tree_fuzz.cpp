// libFuzzer target: the walks of the window tree over a damaged fake tree.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/window_tree_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = window_tree_fuzz::CheckWindowTree(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "window tree check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
