// libFuzzer target: the cue engine's WAV reader.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/wav_check.h"

// CheckWav returns empty both for refused bytes and for WAVs that keep every rule, so only a
// broken rule aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = wav_fuzz::CheckWav(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "wav check failed: %s\n", broken.c_str());
    // The abort makes libFuzzer keep this input as a crash.
    std::abort();
  }
  return 0;
}
