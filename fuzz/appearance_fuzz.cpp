// libFuzzer target: the appearance key and description of arbitrary mesh names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/appearance_check.h"

// The English words are not what is checked here: every id has a short word.
const char* ModText(int) { return "word"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = appearance_fuzz::CheckAppearance(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "appearance check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
