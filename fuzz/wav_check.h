// One fuzz input for the cue engine's WAV reader, checked against what the audio
// engine may be handed. Shared by the fuzz target and the native corpus replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "speech/cue_engine.h"

namespace wav_fuzz {

// Empty when every rule holds, else the first rule broken.
inline std::string CheckWav(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CueWave wave;
  if (!ParseWavBytes(bytes, &wave)) return "";
  const CueWaveFormat& f = wave.format;
  if (f.format_tag != 1) return "not PCM";
  if (f.channels == 0 || f.sample_rate == 0) return "no channels or no rate";
  if (f.bits_per_sample % 8 != 0 || f.bits_per_sample == 0 || f.bits_per_sample > 32) return "sample size";
  if (f.block_align != f.channels * (f.bits_per_sample / 8)) return "frame size";
  if (wave.data.empty()) return "empty data";
  if (wave.data.size() % f.block_align != 0) return "torn frame";
  if (wave.data.size() + 20 > size) return "more data than the file holds";
  const std::vector<float> matrix = CuePanMatrix(0.25f, f.channels, 2);
  if (matrix.size() != static_cast<size_t>(f.channels) * 2) return "matrix size";
  return "";
}

}  // namespace wav_fuzz
