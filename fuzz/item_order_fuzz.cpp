// libFuzzer target: a group's clean-up and reading order over arbitrary items.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/item_order_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = item_order_fuzz::CheckItemOrder(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "item order check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
