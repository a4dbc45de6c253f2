/*
 * Backs the cue engine on Windows with XAudio2, Win32 files and timer-queue timers. OpenCueAudio
 * loads the system's xaudio2_9.dll, creates the engine and a mastering voice, and reports that
 * voice's channel count, which every pan matrix must match. Each cue becomes a source voice that
 * plays one buffer pointing straight into the cached wave, so the cache must outlive the voice.
 * Voices are destroyed before CloseCueAudio releases the engine. Delayed cues use one-shot timers
 * on the default queue whose callback hands the DelayedCue back to DelayedCueTimer.
 */
#include <windows.h>

#include <xaudio2.h>

#include "speech/cue_platform.h"
#include "speech/server_log.h"

// Owns one engine reference and the mastering voice; CloseCueAudio destroys the voice first, then
// releases the engine.
struct CueAudio {
  IXAudio2* engine = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
};

// Wraps one source voice; the sample data it plays belongs to the engine's cue cache, not to this
// object.
struct CueVoice {
  IXAudio2SourceVoice* voice = nullptr;
};

namespace {

using XAudio2CreateFn = HRESULT(WINAPI*)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR);
using XAudio2CreateWithVersionFn = HRESULT(WINAPI*)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR, DWORD);

// Passed as the last argument of XAudio2CreateWithVersionInfo when the library exports it.
constexpr DWORD kXAudio2VersionInfo = 0x0A000010;
// 16 MiB, the largest file ReadCueFile accepts.
constexpr size_t kMaxCueFileBytes = 16u << 20;

HMODULE g_xaudio = nullptr;  // loaded once, kept for the run

HRESULT LastErrorResult() { return HRESULT_FROM_WIN32(GetLastError()); }

HRESULT CreateEngine(IXAudio2** engine) {
  // Only the system's copy: a xaudio2_9.dll beside the host or on the path is never used.
  if (g_xaudio == nullptr) g_xaudio = LoadLibraryExW(L"xaudio2_9.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // A failed load is retried on the next open, since the handle stays null.
  if (g_xaudio == nullptr) return LastErrorResult();
  // The versioned entry point is preferred when exported; otherwise the plain XAudio2Create is
  // used.
  auto with_version =
      reinterpret_cast<XAudio2CreateWithVersionFn>(reinterpret_cast<void*>(GetProcAddress(g_xaudio, "XAudio2CreateWithVersionInfo")));
  if (with_version != nullptr) return with_version(engine, 0, XAUDIO2_DEFAULT_PROCESSOR, kXAudio2VersionInfo);
  auto create = reinterpret_cast<XAudio2CreateFn>(reinterpret_cast<void*>(GetProcAddress(g_xaudio, "XAudio2Create")));
  // A missing export reports the error GetProcAddress left behind.
  if (create == nullptr) return LastErrorResult();
  return create(engine, 0, XAUDIO2_DEFAULT_PROCESSOR);
}

// The context is the DelayedCue given to CreateTimerQueueTimer; the timed-out flag is ignored.
VOID CALLBACK CueTimerFired(PVOID context, BOOLEAN) { DelayedCueTimer(static_cast<DelayedCue*>(context)); }

}  // namespace

CueAudio* OpenCueAudio(uint32_t* output_channels) {
  IXAudio2* engine = nullptr;
  HRESULT hr = CreateEngine(&engine);
  // A success that yields no engine becomes E_POINTER, so it takes the same logged failure path.
  if (SUCCEEDED(hr) && engine == nullptr) hr = E_POINTER;
  if (FAILED(hr)) {
    SpeechServerLog("XAudio2Create failed: 0x%08lx", static_cast<unsigned long>(hr));
    return nullptr;
  }
  IXAudio2MasteringVoice* master = nullptr;
  // Default channels and sample rate let the output device decide the mix format.
  hr = engine->CreateMasteringVoice(&master, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0, nullptr, nullptr,
                                    AudioCategory_GameEffects);
  if (FAILED(hr) || master == nullptr) {
    SpeechServerLog("no audio output: 0x%08lx", static_cast<unsigned long>(FAILED(hr) ? hr : E_POINTER));
    // The engine is released here because no CueAudio exists yet to close it.
    engine->Release();
    return nullptr;
  }
  XAUDIO2_VOICE_DETAILS details{};
  master->GetVoiceDetails(&details);
  *output_channels = details.InputChannels;
  return new CueAudio{engine, master};
}

void CloseCueAudio(CueAudio* audio) {
  audio->master->DestroyVoice();
  audio->engine->Release();
  delete audio;
}

CueVoice* StartCueVoice(CueAudio* audio, const CueWave& wave, const std::vector<float>& matrix,
                        uint32_t output_channels, float frequency_ratio, float volume) {
  WAVEFORMATEX format{};
  format.wFormatTag = wave.format.format_tag;
  format.nChannels = wave.format.channels;
  format.nSamplesPerSec = wave.format.sample_rate;
  format.nAvgBytesPerSec = wave.format.avg_bytes_per_sec;
  format.nBlockAlign = wave.format.block_align;
  format.wBitsPerSample = wave.format.bits_per_sample;
  format.cbSize = 0;
  IXAudio2SourceVoice* voice = nullptr;
  // A maximum frequency ratio of 2.0 matches the pitch clamp in PlayLocked, so SetFrequencyRatio
  // never exceeds it.
  if (FAILED(audio->engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, nullptr)) || voice == nullptr)
    return nullptr;
  XAUDIO2_BUFFER buffer{};
  // Marking the only buffer as end of stream lets BuffersQueued fall to zero once it has played,
  // which CueVoiceFinished tests.
  buffer.Flags = XAUDIO2_END_OF_STREAM;
  buffer.AudioBytes = static_cast<UINT32>(wave.data.size());
  // No copy is made: the voice reads the cached string in place while it plays.
  buffer.pAudioData = reinterpret_cast<const BYTE*>(wave.data.data());
  // The matrix must hold source channels times output channels gains, as CuePanMatrix builds it.
  voice->SetOutputMatrix(audio->master, wave.format.channels, output_channels, matrix.data());
  voice->SetFrequencyRatio(frequency_ratio);
  voice->SetVolume(volume);
  // On failure the voice is destroyed here, so the caller only ever sees a started voice or null.
  if (FAILED(voice->SubmitSourceBuffer(&buffer)) || FAILED(voice->Start(0))) {
    voice->DestroyVoice();
    return nullptr;
  }
  return new CueVoice{voice};
}

bool CueVoiceFinished(CueVoice* voice) {
  XAUDIO2_VOICE_STATE state{};
  // Only the queued buffer count is needed, so the sample count is not computed.
  voice->voice->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
  return state.BuffersQueued == 0;
}

void DestroyCueVoice(CueVoice* voice) {
  voice->voice->DestroyVoice();
  delete voice;
}

bool CueFileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReadCueFile(const std::wstring& path, std::string* bytes) {
  // Other readers may open the file meanwhile; writers may not.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->clear();
  char chunk[65536];
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    // Checked before appending, so the string never grows past the cap: a file of exactly 16 MiB
    // is read, one byte more fails.
    if (bytes->size() + got > kMaxCueFileBytes) {
      ok = false;
      break;
    }
    bytes->append(chunk, got);
  }
  CloseHandle(file);
  // The handle is closed on every path; on false, bytes may hold a partial read.
  return ok;
}

bool StartCueTimer(DelayedCue* cue, uint32_t delay_ms) {
  HANDLE timer = nullptr;
  // The default queue, a period of 0 and execute-once make a single firing; the handle is stored
  // only after creation, and the engine holds its lock so an early callback waits for it.
  if (!CreateTimerQueueTimer(&timer, nullptr, CueTimerFired, cue, delay_ms, 0, WT_EXECUTEONLYONCE)) return false;
  cue->timer = timer;
  return true;
}

// DelayedCueTimer calls this from inside the timer's own callback without waiting; waiting there
// would never end, so only teardown waits.
void EndCueTimer(void* timer, bool wait) {
  // Without waiting the call reports the running callback as pending; that is expected.
  DeleteTimerQueueTimer(nullptr, static_cast<HANDLE>(timer), wait ? INVALID_HANDLE_VALUE : nullptr);
}
