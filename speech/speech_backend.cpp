#include "speech/speech_backend.h"

#include "speech/server_log.h"

// No speech library is bound in this build: lines are logged by the pipe server
// and go no further.
bool StartSpeechBackend(const std::wstring&) {
  SpeechServerLog("speech unavailable");
  return false;
}
void StopSpeechBackend() {}
void SpeakText(const std::string&, bool) {}
void BrailleText(const std::string&) {}
void StopSpeaking() {}
