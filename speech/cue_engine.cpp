#include "speech/cue_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "speech/cue_platform.h"
#include "speech/server_log.h"
#include "speech/utf8_text.h"

const char* const kCueNames[kCueNameCount] = {
    "blocked",     "door",        "edge",        "fence",      "fits",      "floor_carpet", "floor_grass",
    "floor_none",  "floor_stone", "floor_tile",  "floor_water", "floor_wood", "nofit",        "object",
    "person",      "room",        "slope",       "stairs",     "wall",      "window"};

namespace {

struct CueEngine {
  std::wstring sounds_folder;
  CueAudio* audio = nullptr;  // null = no audio: every cue is dropped
  uint32_t output_channels = 0;
  // Every name ever asked for, also the unreadable ones (empty data), so a file
  // is read and a failure logged once per run. Voices play straight from these
  // buffers, so entries are never changed once loaded.
  std::map<std::string, CueWave> cache;
  std::vector<CueVoice*> voices;
  // Delayed cues whose timer has not fired yet; teardown cancels these.
  std::set<DelayedCue*> pending;
  bool pending_full_logged = false;  // once per time the cap is reached
  std::set<std::string> missing_logged;  // at most kMaxMissingCuesLogged names
  std::mutex lock;
};

CueEngine g_cues;

bool IsScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t Le32(const std::string& b, size_t at) { return Le16(b, at) | static_cast<uint32_t>(Le16(b, at + 2)) << 16; }

// A format XAudio2 can be handed without risk: whole sample frames of a usual size.
bool PlayablePcm(const CueWaveFormat& f) {
  if (f.format_tag != 1 || f.channels == 0 || f.sample_rate == 0) return false;
  if (f.bits_per_sample != 8 && f.bits_per_sample != 16 && f.bits_per_sample != 24 && f.bits_per_sample != 32)
    return false;
  return f.block_align == f.channels * (f.bits_per_sample / 8);
}

const CueWave* FindOrLoadLocked(const std::string& name) {
  auto found = g_cues.cache.find(name);
  if (found != g_cues.cache.end()) return found->second.data.empty() ? nullptr : &found->second;
  std::wstring path = g_cues.sounds_folder;
  for (unsigned char c : name) path += static_cast<wchar_t>(c);
  path += L".wav";
  if (!CueFileExists(path)) {
    if (g_cues.missing_logged.size() < kMaxMissingCuesLogged && g_cues.missing_logged.insert(name).second) {
      SpeechServerLog("sound cue %s: no such file %s", name.c_str(), Utf8FromWide(path).c_str());
    }
    return nullptr;
  }
  CueWave& entry = g_cues.cache[name];
  if (!ReadWavFile(path, &entry)) {
    entry.data.clear();
    SpeechServerLog("sound cue %s: cannot read %s", name.c_str(), Utf8FromWide(path).c_str());
    return nullptr;
  }
  return &entry;
}

void PlayLocked(const std::string& name, float pan, float pitch, float volume) {
  if (g_cues.audio == nullptr) return;
  // Finished voices are reclaimed only here, when another cue wants to play.
  std::vector<CueVoice*> live;
  for (CueVoice* voice : g_cues.voices) {
    if (CueVoiceFinished(voice)) DestroyCueVoice(voice);
    else live.push_back(voice);
  }
  g_cues.voices.swap(live);
  if (g_cues.voices.size() >= kMaxCueVoices) return;
  const CueWave* wave = FindOrLoadLocked(name);
  if (wave == nullptr) return;
  const std::vector<float> matrix = CuePanMatrix(pan, wave->format.channels, g_cues.output_channels);
  CueVoice* voice = StartCueVoice(g_cues.audio, *wave, matrix, g_cues.output_channels, ClampCue(pitch, 0.5f, 2.0f),
                                  ClampCue(volume, 0.0f, 1.0f));
  if (voice != nullptr) g_cues.voices.push_back(voice);
}

}  // namespace

float ClampCue(float value, float lo, float hi) {
  if (value < lo) return lo;
  return value < hi ? value : hi;
}

std::vector<float> CuePanMatrix(float pan, uint32_t source_channels, uint32_t output_channels) {
  std::vector<float> matrix(static_cast<size_t>(source_channels) * output_channels, 0.0f);
  if (output_channels == 0) return matrix;
  const float angle = (ClampCue(pan, -1.0f, 1.0f) + 1.0f) * 0.7853982f;
  for (uint32_t s = 0; s < source_channels; ++s) {
    if (output_channels == 1) {
      matrix[s] = 1.0f;
    } else {
      matrix[s] = std::cos(angle);
      matrix[source_channels + s] = std::sin(angle);
    }
  }
  return matrix;
}

bool ScanPlayArgs(const std::string& args, PlayArgs* out) {
  // Reads like "%63s %f %f %f %d": the first field that does not parse keeps its
  // default and so do all after it. A long name leaves its tail in the input.
  *out = PlayArgs{};
  const char* p = args.c_str();
  while (IsScanSpace(*p)) ++p;
  const char* start = p;
  while (*p != '\0' && !IsScanSpace(*p) && static_cast<size_t>(p - start) < kCueNameMax) ++p;
  if (p == start) return false;
  out->name.assign(start, p);
  for (char c : out->name)
    if (!IsNameByte(c)) return false;

  float* fields[] = {&out->pan, &out->pitch, &out->volume};
  for (float* field : fields) {
    char* end = nullptr;
    const float value = std::strtof(p, &end);
    if (end == p) return true;
    p = end;
    // "nan" and "inf" scan as numbers; they would reach the audio engine unclamped.
    if (std::isfinite(value)) *field = value;
  }
  char* end = nullptr;
  const long delay = std::strtol(p, &end, 10);
  if (end == p) return true;
  // Zero or negative plays at once.
  out->delay_ms = delay > kMaxCueDelayMs ? kMaxCueDelayMs : delay < 0 ? 0 : static_cast<int>(delay);
  return true;
}

bool ParseWavBytes(const std::string& bytes, CueWave* wave) {
  if (bytes.size() < 20 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
  bool data_seen = false;
  size_t at = 12;
  while (at <= bytes.size() && bytes.size() - at >= 8) {
    const size_t body = at + 8;
    const size_t size = std::min<size_t>(Le32(bytes, at + 4), bytes.size() - body);
    if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
      CueWaveFormat& f = wave->format;
      f.format_tag = Le16(bytes, body);
      f.channels = Le16(bytes, body + 2);
      f.sample_rate = Le32(bytes, body + 4);
      f.avg_bytes_per_sec = Le32(bytes, body + 8);
      f.block_align = Le16(bytes, body + 12);
      f.bits_per_sample = Le16(bytes, body + 14);
      f.extra_size = 0;
    } else if (bytes.compare(at, 4, "data") == 0) {
      wave->data.assign(bytes, body, size);
      data_seen = true;
    }
    at = body + size + (size & 1);
  }
  if (!data_seen || !PlayablePcm(wave->format)) return false;
  // A torn last frame is dropped rather than handed to the audio engine.
  wave->data.resize(wave->data.size() - wave->data.size() % wave->format.block_align);
  return !wave->data.empty();
}

bool ReadWavFile(const std::wstring& path, CueWave* wave) {
  std::string bytes;
  return ReadCueFile(path, &bytes) && ParseWavBytes(bytes, wave);
}

bool InitCueEngine(const std::wstring& folder) {
  ShutdownCueEngine();
  std::lock_guard<std::mutex> lock(g_cues.lock);
  g_cues.sounds_folder = folder + L"\\sounds\\";
  g_cues.cache.clear();
  g_cues.missing_logged.clear();
  uint32_t channels = 0;
  g_cues.audio = OpenCueAudio(&channels);
  if (g_cues.audio == nullptr) return false;
  g_cues.output_channels = channels;
  SpeechServerLog("sound cues: %u output channels", channels);
  return true;
}

void ParsePlayCommand(const std::string& args) {
  PlayArgs play;
  if (!ScanPlayArgs(args, &play)) return;
  if (play.delay_ms <= 0) {
    PlayCueVoice(play.name, play.pan, play.pitch, play.volume);
    return;
  }
  std::lock_guard<std::mutex> lock(g_cues.lock);
  // Without audio the timer could only play nothing later.
  if (g_cues.audio == nullptr) return;
  // Each waiting cue holds a timer thread's turn; a flood of them is cut off.
  if (g_cues.pending.size() >= kMaxPendingCues) {
    if (!g_cues.pending_full_logged) {
      SpeechServerLog("sound cue %s: %zu delayed cues wait already; dropped", play.name.c_str(), kMaxPendingCues);
    }
    g_cues.pending_full_logged = true;
    return;
  }
  g_cues.pending_full_logged = false;
  DelayedCue* cue = new DelayedCue{play.name, play.pan, play.pitch, play.volume, nullptr};
  // Created under the lock: a timer that fires at once waits until its handle is stored.
  if (!StartCueTimer(cue, static_cast<uint32_t>(play.delay_ms))) {
    delete cue;
    return;
  }
  g_cues.pending.insert(cue);
}

void DelayedCueTimer(DelayedCue* cue) {
  void* timer = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_cues.lock);
    // Not pending: teardown has taken it and frees it once this callback returns.
    if (g_cues.pending.erase(cue) == 0) return;
    timer = cue->timer;
    PlayLocked(cue->name, cue->pan, cue->pitch, cue->volume);
  }
  EndCueTimer(timer, false);
  delete cue;
}

void PlayCueVoice(const std::string& name, float pan, float pitch, float volume) {
  std::lock_guard<std::mutex> lock(g_cues.lock);
  PlayLocked(name, pan, pitch, volume);
}

const CueWave* FindOrLoadCue(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_cues.lock);
  return FindOrLoadLocked(name);
}

void ShutdownCueEngine() {
  std::set<DelayedCue*> cancelled;
  {
    std::lock_guard<std::mutex> lock(g_cues.lock);
    cancelled.swap(g_cues.pending);
  }
  // Outside the lock: a callback that is already running needs it to finish.
  for (DelayedCue* cue : cancelled) {
    EndCueTimer(cue->timer, true);
    delete cue;
  }
  std::lock_guard<std::mutex> lock(g_cues.lock);
  for (CueVoice* voice : g_cues.voices) DestroyCueVoice(voice);
  g_cues.voices.clear();
  if (g_cues.audio != nullptr) CloseCueAudio(g_cues.audio);
  g_cues.audio = nullptr;
  g_cues.output_channels = 0;
}

CueEngineCounts CueEngineState() {
  std::lock_guard<std::mutex> lock(g_cues.lock);
  return CueEngineCounts{g_cues.voices.size(), g_cues.pending.size(), g_cues.cache.size(), g_cues.audio != nullptr};
}
