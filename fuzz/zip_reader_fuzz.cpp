// libFuzzer target: the ZIP reader and its decoders.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/zip_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = zip_fuzz::CheckZipReader(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "zip reader check failed: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
