// libFuzzer target: the instruction decoder and the trampoline builder, both modes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/hook_code_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = hook_fuzz::CheckHookCode(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "hook code check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
