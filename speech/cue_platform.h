// Where the cue engine meets the system: audio output, files and timers. Calls
// that touch the audio objects are made with the engine's lock held.
#pragma once

#include <cstdint>
#include <string>

#include "speech/cue_engine.h"

struct CueAudio;  // the audio library, engine and output device
struct CueVoice;  // one playing sound

// Null when there is no audio output (the reason is logged here).
CueAudio* OpenCueAudio(uint32_t* output_channels);
void CloseCueAudio(CueAudio* audio);

// Creates a voice for the wave, routes it through the matrix, sets its frequency
// ratio and volume, queues the whole data once and starts it. Null on failure.
// The data must stay unchanged until the voice is destroyed.
CueVoice* StartCueVoice(CueAudio* audio, const CueWave& wave, const std::vector<float>& matrix,
                        uint32_t output_channels, float frequency_ratio, float volume);
// True when the voice has nothing queued any more.
bool CueVoiceFinished(CueVoice* voice);
void DestroyCueVoice(CueVoice* voice);

// Whether a file of that path exists (a folder does not count).
bool CueFileExists(const std::wstring& path);
// The whole file; false when it cannot be read or is implausibly large for a cue.
bool ReadCueFile(const std::wstring& path, std::string* bytes);

// A one-shot timer that calls DelayedCueTimer(cue) after the delay; stores its
// handle in cue->timer. False when it cannot be created.
bool StartCueTimer(DelayedCue* cue, uint32_t delay_ms);
// Deletes a timer; with wait, returns only when its callback is not running.
void EndCueTimer(void* timer, bool wait);
