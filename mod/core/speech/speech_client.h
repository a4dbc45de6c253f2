// Speech and cue client: lines for the speech host Vocadell, queued by the game's
// UI thread and written to the speech pipe by one writer thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// When a line is queued while more than this many wait, the oldest goes first.
constexpr size_t kSpeechQueueBound = 200;

// What a sound cue asks for; the client sends it as it is (no settings, no clamps).
struct CueRequest {
  std::string name;  // the cue's sound file stem
  float pan = 0.0f;  // -1 left to 1 right
  float pitch = 1.0f;
  float volume = 1.0f;
  int32_t delay_ms = 0;
};

// Once per load; later calls do nothing while the client runs.
void StartSpeechClient(const wchar_t* mod_folder);
// Stops the writer; lines still queued are not sent. The writer is gone (or holds
// its own reference to the library until it is) when this returns.
void StopSpeechClient();

// Producers: callable before the client starts (the line then waits) and never
// fail. Every caller in the mod passes interrupt false. They wake the writer only
// when the queue was empty: a burst costs one wake-up.
void Speak(std::string_view text, bool interrupt);
// A name other than letters, digits and '_' (or empty) is dropped with a log line.
void SendCueLine(const char* name, float pan, float pitch, float volume, int32_t delay_ms);
void SendCueLine(const CueRequest& cue);
void SendStopLine();
// Appends one complete line (with its line feed).
void QueueSpeechLine(std::string line);

bool IsCueName(const char* name);

// The writer's side of the queue. Each line carries an id, so that the writer
// removes the line it sent and never another that an overflow moved to the front.
bool OldestSpeechLine(uint64_t* id, std::string* line);
void RemoveSentSpeechLine(uint64_t id);
// After a line went out: "Spoke: " and the text of a say line, "Cue: " and a play
// line in development, and before it, once, how many lines a full queue dropped.
// Logged by the writer, off the game's thread, in the order sent.
void LogSentSpeechLine(const std::string& line);
std::vector<std::string> WaitingSpeechLines();
void ClearSpeechQueue();

// Tests: the queue's lock, which every user takes with a deadline (500 ms).
std::timed_mutex& SpeechQueueLock();

// Platform: tells the writer that a line waits (the native fake stands in for it).
void WakeSpeechWriter();

// Windows side.
std::wstring MakeSpeechPipeName();
// Tests: the tick source of the host-start throttle (null: the system's).
using SpeechClientClock = uint64_t (*)();
void SetSpeechClientClock(SpeechClientClock clock);
// Tests and diagnostics: the writer thread's id, 0 when none runs.
uint32_t SpeechWriterThreadId();
// Tests: how long an idle writer waits before it looks at the queue unwoken;
// kSpeechWriterNoPoll leaves it to the wake-ups alone, so that a lost wake-up
// shows as a line that never arrives.
constexpr uint32_t kSpeechWriterIdleWaitMs = 250;
constexpr uint32_t kSpeechWriterNoPoll = 0xFFFFFFFF;
void SetSpeechWriterIdleWait(uint32_t ms);
