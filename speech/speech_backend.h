// Speech and braille through the speech library prism.dll, with backend recovery.
// Every call runs on the host's main thread.
#pragma once

#include <cstdint>
#include <string>

using PrismInitFn = void* (*)(void* reserved);
using PrismShutdownFn = void (*)(void* context);
using PrismCreateBestFn = void* (*)(void* context);
using PrismBackendFn = void (*)(void* backend);  // free, stop
using PrismNameFn = const char* (*)(void* backend);
using PrismFeaturesFn = uint64_t (*)(void* backend);
using PrismSpeakFn = int32_t (*)(void* backend, const char* text, int32_t interrupt);  // speak, output
using PrismBrailleFn = void (*)(void* backend, const char* text);
using PrismErrorStringFn = const char* (*)(int32_t code);

// The bound library. Resolved in this order; all eleven or none are usable.
struct PrismApi {
  void* module = nullptr;
  PrismInitFn init = nullptr;
  PrismShutdownFn shutdown = nullptr;
  PrismCreateBestFn registry_create_best = nullptr;
  PrismBackendFn backend_free = nullptr;
  PrismNameFn backend_name = nullptr;
  PrismFeaturesFn backend_get_features = nullptr;
  PrismSpeakFn backend_speak = nullptr;
  PrismSpeakFn backend_output = nullptr;
  PrismBrailleFn backend_braille = nullptr;
  PrismBackendFn backend_stop = nullptr;
  PrismErrorStringFn error_string = nullptr;
};

struct SpeechBackend {
  void* context = nullptr;
  void* backend = nullptr;
  uint64_t features = 0;
  uint64_t last_recreate_ms = 0;  // clock time of the last recreation attempt
};

constexpr uint64_t kPrismFeatureBraille = 0x10;
constexpr uint64_t kPrismFeatureOutput = 0x20;  // speech goes to output, not speak
constexpr uint64_t kPrismFeatureStop = 0x80;
// One recreation attempt at most this often, however many lines fail.
constexpr uint64_t kRecreateSpacingMs = 2000;

// Loads the library from this full path (only its folder and the system folder
// are searched for what it needs) and resolves the eleven exports, logging each
// missing one. True only when all were found; the library stays loaded anyway.
bool BindPrism(const std::wstring& path);

// Binds <folder>\prism.dll, creates a context and the best backend; logs each
// failure and "speech unavailable". False when there is no backend (a context
// may remain, so later lines can still recreate one).
bool StartSpeechBackend(const std::wstring& folder);
// Frees the backend and the context (the library stays loaded).
void StopSpeechBackend();
// Frees the current backend, if any, and creates the best one again.
void RecreateBackend();

// A "say" text (already logged and checked for muting by the pipe server).
void SpeakText(const std::string& text, bool interrupt);
void BrailleText(const std::string& text);
void StopSpeaking();

// The millisecond clock that spaces recreation attempts (tests replace it;
// null restores the system's).
using SpeechClock = uint64_t (*)();
void SetSpeechClock(SpeechClock clock);
