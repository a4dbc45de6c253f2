// The native stand-in for the cue engine's audio, files and timers: tests set
// what the system offers and inspect what the engine asked of it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "speech/cue_platform.h"

struct CueVoice {
  CueWaveFormat format;
  const char* data = nullptr;  // the cached buffer the voice plays from
  size_t bytes = 0;
  std::vector<float> matrix;
  uint32_t output_channels = 0;
  float frequency_ratio = 0.0f;
  float volume = 0.0f;
  bool finished = false;
};

struct FakeCuePlatform {
  bool audio_available = true;
  uint32_t output_channels = 2;
  bool timers_available = true;
  std::map<std::wstring, std::string> files;  // by full path
  int file_reads = 0;
  std::vector<CueVoice*> playing;  // started and not yet destroyed
  int voices_started = 0;
  int voices_destroyed = 0;
  std::vector<DelayedCue*> timers;                     // every timer started
  std::vector<std::pair<void*, bool>> timers_ended;  // handle, waited
  bool audio_open = false;
  // Runs inside a waiting EndCueTimer, as a callback firing during teardown would.
  void (*during_wait)(void* timer) = nullptr;
};

FakeCuePlatform& FakeCues();
// Frees the fake voices and empties everything (call after ShutdownCueEngine).
void ResetFakeCues();
