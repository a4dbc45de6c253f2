/*
 * Binds prism.dll's eleven exports, then keeps one context and one backend in file-level state for
 * speech, braille and stop. StartSpeechBackend tears down any earlier pair, binds, and creates the
 * context and the best backend; StopSpeechBackend frees them in reverse order. SpeakText recovers
 * from a missing backend or a failed speak by recreating it, with MayRecreate spacing the attempts
 * on a replaceable clock. A failed bind leaves every function pointer null, so the calls that
 * reach the library first check for a context or a backend.
 */
#include "speech/speech_backend.h"

#include <chrono>
#include <type_traits>

#include "speech/prism_library.h"
#include "speech/server_log.h"
#include "speech/utf8_text.h"

namespace {

PrismApi g_prism;        // bound once; the library is never unloaded
SpeechBackend g_speech;  // reset by StartSpeechBackend
SpeechClock g_clock = nullptr;

// Uses the replaced clock when one is set, else steady_clock, which never runs backwards with
// changes to the wall clock.
uint64_t NowMs() {
  if (g_clock != nullptr) return g_clock();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// The library's texts may be null; they are printed, never used as a format.
const char* BackendName() {
  const char* name = g_prism.backend_name(g_speech.backend);
  return name != nullptr ? name : "(unnamed)";
}
const char* ErrorText(int32_t code) {
  const char* text = g_prism.error_string(code);
  return text != nullptr ? text : "(no error text)";
}

// The feature mask is read once here; Speak, BrailleText and StopSpeaking use this cached copy.
void CreateBestBackend() {
  g_speech.backend = g_prism.registry_create_best(g_speech.context);
  if (g_speech.backend == nullptr) {
    SpeechServerLog("prism_registry_create_best found no backend");
    return;
  }
  g_speech.features = g_prism.backend_get_features(g_speech.backend);
  SpeechServerLog("backend: %s (features 0x%llx)", BackendName(), static_cast<unsigned long long>(g_speech.features));
}

void FreeBackend() {
  if (g_speech.backend == nullptr) return;
  g_prism.backend_free(g_speech.backend);
  g_speech.backend = nullptr;
  g_speech.features = 0;
}

// Claims the next recreation attempt unless one was made too recently.
bool MayRecreate() {
  const uint64_t now = NowMs();
  // The now < last test keeps the unsigned subtraction from wrapping if a replaced clock goes
  // back. Example: last 10000, now 11500 gives 1500 < 2000, refused; now 12000 is claimed and
  // becomes the new last. After a reset last is 0, so a clock reading below 2000 refuses even the
  // first attempt.
  if (now < g_speech.last_recreate_ms || now - g_speech.last_recreate_ms < kRecreateSpacingMs) return false;
  g_speech.last_recreate_ms = now;
  return true;
}

int32_t Speak(const std::string& text, bool interrupt) {
  // Backends flagged kPrismFeatureOutput get speech through backend_output, the rest through
  // backend_speak; SpeakText treats 0 as success.
  const PrismSpeakFn call = (g_speech.features & kPrismFeatureOutput) ? g_prism.backend_output : g_prism.backend_speak;
  return call(g_speech.backend, text.c_str(), interrupt ? 1 : 0);
}

}  // namespace

void SetSpeechClock(SpeechClock clock) { g_clock = clock; }

bool BindPrism(const std::wstring& path) {
  unsigned long error = 0;
  void* module = LoadPrismLibrary(path, &error);
  if (module == nullptr) {
    SpeechServerLog("cannot load %s (error %lu; missing file or not x64)", Utf8FromWide(path).c_str(), error);
    return false;
  }
  PrismApi api;
  api.module = module;
  bool complete = true;
  // One generic lambda fills slots of every pointer type; a null address is stored as well, and
  // only marks the bind incomplete.
  auto resolve = [&](const char* name, auto& slot) {
    const PrismProc proc = FindPrismExport(module, name);
    if (proc == nullptr) {
      SpeechServerLog("prism.dll has no export %s", name);
      complete = false;
    }
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(proc);
  };
  resolve("prism_init", api.init);
  resolve("prism_shutdown", api.shutdown);
  resolve("prism_registry_create_best", api.registry_create_best);
  resolve("prism_backend_free", api.backend_free);
  resolve("prism_backend_name", api.backend_name);
  resolve("prism_backend_get_features", api.backend_get_features);
  resolve("prism_backend_speak", api.backend_speak);
  resolve("prism_backend_output", api.backend_output);
  resolve("prism_backend_braille", api.backend_braille);
  resolve("prism_backend_stop", api.backend_stop);
  resolve("prism_error_string", api.error_string);
  // A partial binding is never kept: no context is made without every call.
  g_prism = complete ? api : PrismApi{};
  return complete;
}

bool StartSpeechBackend(const std::wstring& folder) {
  // Frees any earlier backend and context before the reset below drops their pointers; the reset
  // also zeroes last_recreate_ms.
  StopSpeechBackend();
  g_speech = SpeechBackend{};
  if (!BindPrism(folder + L"\\prism.dll")) {
    SpeechServerLog("speech unavailable");
    return false;
  }
  g_speech.context = g_prism.init(nullptr);
  if (g_speech.context == nullptr) {
    SpeechServerLog("prism_init failed");
    SpeechServerLog("speech unavailable");
    return false;
  }
  CreateBestBackend();
  if (g_speech.backend == nullptr) {
    SpeechServerLog("speech unavailable");
    return false;
  }
  return true;
}

void StopSpeechBackend() {
  // The backend is freed before the context it was created from.
  if (g_speech.context == nullptr) return;
  FreeBackend();
  g_prism.shutdown(g_speech.context);
  g_speech.context = nullptr;
}

void RecreateBackend() {
  if (g_speech.context == nullptr) return;
  SpeechServerLog("recreating backend");
  FreeBackend();
  CreateBestBackend();
}

void SpeakText(const std::string& text, bool interrupt) {
  // No backend: make one only with a context and when the spacing allows, so a run of lines during
  // an outage costs one attempt per spacing period.
  if (g_speech.backend == nullptr) {
    if (g_speech.context == nullptr || !MayRecreate()) return;
    RecreateBackend();
    if (g_speech.backend == nullptr) return;
  }
  const int32_t code = Speak(text, interrupt);
  // A failure logs, recreates under the same spacing and retries the same text once; a second
  // failure is only logged. A recreation made just above has claimed the spacing, so a speak
  // failing right after it is not retried.
  if (code == 0) return;
  SpeechServerLog("speak failed: %s", ErrorText(code));
  if (!MayRecreate()) return;
  RecreateBackend();
  if (g_speech.backend == nullptr) return;
  const int32_t again = Speak(text, interrupt);
  if (again != 0) SpeechServerLog("speak failed again: %s", ErrorText(again));
}

void BrailleText(const std::string& text) {
  // Braille and stop reach the backend only when its feature mask offers them; otherwise the call
  // does nothing.
  if (g_speech.context == nullptr || g_speech.backend == nullptr) return;
  if (g_speech.features & kPrismFeatureBraille) g_prism.backend_braille(g_speech.backend, text.c_str());
}

void StopSpeaking() {
  if (g_speech.context == nullptr || g_speech.backend == nullptr) return;
  if (g_speech.features & kPrismFeatureStop) g_prism.backend_stop(g_speech.backend);
}
