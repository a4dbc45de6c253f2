// libFuzzer target: the house and neighbourhood file parsers over any bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/house_file_check.h"

// The parser's two log lines; the fuzz target links no log.
void LogLine(const char*, ...) {}
void LogVerbose(const char*, ...) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = house_fuzz::CheckHouseFile(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "house file check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
