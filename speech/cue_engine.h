// Positional sound cues from WAV files, played through XAudio2. Immediate cues
// play on the caller's thread, delayed ones on timer threads; one lock guards the
// engine, its voices and the cue cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names the mod plays; each is sounds\<name>.wav beside the host.
constexpr int kCueNameCount = 20;
extern const char* const kCueNames[kCueNameCount];

constexpr size_t kCueNameMax = 63;
constexpr size_t kMaxCueVoices = 32;
constexpr int kMaxCueDelayMs = 10000;
// Delayed cues waiting for their timers; a play beyond this many is dropped.
constexpr size_t kMaxPendingCues = 64;
// Missing cue names logged per run; later ones are dropped without a line.
constexpr size_t kMaxMissingCuesLogged = 32;

// The wave format as in a WAV file's "fmt " chunk (its first 16 bytes), extra size 0.
struct CueWaveFormat {
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t sample_rate = 0;
  uint32_t avg_bytes_per_sec = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  uint16_t extra_size = 0;
};

// Empty data stands for a cue that could not be read.
struct CueWave {
  CueWaveFormat format;
  std::string data;
};

// One delayed play, owned by its timer until it fires or is cancelled.
struct DelayedCue {
  std::string name;
  float pan = 0.0f;
  float pitch = 1.0f;
  float volume = 1.0f;
  void* timer = nullptr;
};

// The arguments of a "play" line, defaults for what is absent or unusable.
struct PlayArgs {
  std::string name;
  float pan = 0.0f;
  float pitch = 1.0f;
  float volume = 1.0f;
  int delay_ms = 0;
};

// Opens the audio engine; sounds are looked up in <folder>\sounds. False (logged)
// when there is no audio output: cues are then dropped.
bool InitCueEngine(const std::wstring& folder);
// The arguments of a "play" line: plays the cue now or after its delay. Malformed
// lines are ignored silently.
void ParsePlayCommand(const std::string& args);
// Cancels delayed cues (waiting for any that is firing), destroys every voice and
// releases the engine. Safe to call when nothing was started.
void ShutdownCueEngine();

void PlayCueVoice(const std::string& name, float pan, float pitch, float volume);
// The cached wave of a cue, read on first use; null when unreadable (logged once).
// Only names whose file exists in the sounds folder are cached, so a client
// cannot grow the cache with made-up names.
const CueWave* FindOrLoadCue(const std::string& name);
// The timer's work: plays the cue unless teardown has claimed it.
void DelayedCueTimer(DelayedCue* cue);

// Scans "name pan pitch volume delay" as the mod formats it. False when the line
// is to be ignored (no name, or a byte other than a letter, digit or '_').
bool ScanPlayArgs(const std::string& args, PlayArgs* out);
// Below lo gives lo, else the smaller of the value and hi.
float ClampCue(float value, float lo, float hi);
// Gains of every source channel into every output, XAudio2's layout:
// [output * source_channels + source].
std::vector<float> CuePanMatrix(float pan, uint32_t source_channels, uint32_t output_channels);
// True when the bytes are a WAV file with PCM samples this engine can play.
bool ParseWavBytes(const std::string& bytes, CueWave* wave);
bool ReadWavFile(const std::wstring& path, CueWave* wave);

// For tests: what the engine holds now.
struct CueEngineCounts {
  size_t voices = 0;
  size_t pending_delayed = 0;
  size_t cached = 0;
  bool audio = false;
};
CueEngineCounts CueEngineState();
