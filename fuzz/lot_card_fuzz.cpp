// libFuzzer target: a lot card's short name over arbitrary card texts.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/lot_card_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = lot_card_fuzz::CheckShortName(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "lot card check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
