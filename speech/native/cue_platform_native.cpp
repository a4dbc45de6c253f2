/*
 * Replaces the cue platform in native builds with in-memory records. Audio is one static CueAudio,
 * each voice is a heap record of the arguments StartCueVoice got, files come from the fake's map
 * by full path, and timers never fire on their own: a test calls DelayedCueTimer with a recorded
 * cue. Counters and lists in FakeCues() let tests check what the engine asked for.
 */
#include <algorithm>

#include "speech/native/cue_platform_fake.h"

// Empty; only its address is handed out.
struct CueAudio {};

namespace {
FakeCuePlatform g_fake;
CueAudio g_audio;
}  // namespace

FakeCuePlatform& FakeCues() { return g_fake; }

void ResetFakeCues() {
  // Voices still listed as playing are freed here; destroyed ones already left the list.
  for (CueVoice* voice : g_fake.playing) delete voice;
  g_fake = FakeCuePlatform{};
}

CueAudio* OpenCueAudio(uint32_t* output_channels) {
  // With no audio, output_channels is left untouched.
  if (!g_fake.audio_available) return nullptr;
  *output_channels = g_fake.output_channels;
  g_fake.audio_open = true;
  return &g_audio;
}

void CloseCueAudio(CueAudio*) { g_fake.audio_open = false; }

CueVoice* StartCueVoice(CueAudio*, const CueWave& wave, const std::vector<float>& matrix, uint32_t output_channels,
                        float frequency_ratio, float volume) {
  // The voice keeps the cached buffer's address, so a test can see it plays from the cache rather
  // than a copy.
  CueVoice* voice = new CueVoice{wave.format, wave.data.data(), wave.data.size(), matrix, output_channels,
                                 frequency_ratio, volume, false};
  g_fake.playing.push_back(voice);
  ++g_fake.voices_started;
  return voice;
}

// A voice finishes only when a test sets its flag.
bool CueVoiceFinished(CueVoice* voice) { return voice->finished; }

void DestroyCueVoice(CueVoice* voice) {
  g_fake.playing.erase(std::remove(g_fake.playing.begin(), g_fake.playing.end(), voice), g_fake.playing.end());
  ++g_fake.voices_destroyed;
  delete voice;
}

bool CueFileExists(const std::wstring& path) { return g_fake.files.count(path) != 0; }

bool ReadCueFile(const std::wstring& path, std::string* bytes) {
  // Every attempt is counted, including paths with no file.
  ++g_fake.file_reads;
  auto found = g_fake.files.find(path);
  if (found == g_fake.files.end()) return false;
  *bytes = found->second;
  return true;
}

bool StartCueTimer(DelayedCue* cue, uint32_t) {
  if (!g_fake.timers_available) return false;
  g_fake.timers.push_back(cue);
  // The cue itself serves as the handle.
  cue->timer = cue;  // any distinct handle
  return true;
}

void EndCueTimer(void* timer, bool wait) {
  // The hook runs before the end is recorded, where a real callback could still be firing.
  if (wait && g_fake.during_wait != nullptr) g_fake.during_wait(timer);
  g_fake.timers_ended.emplace_back(timer, wait);
}
