// libFuzzer target: the speech host's pipe framing, command parsing and handling.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/pipe_lines_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = pipe_fuzz::CheckPipeLines(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "pipe_lines check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
