#include "mod/core/speech_client.h"

#include "mod/core/log.h"

void StartSpeechClient(const wchar_t*) {}
void StopSpeechClient() {}

// Until the speech host is reachable, spoken lines show in the development log.
void Speak(const std::string& text, bool) { LogVerbose("speak: %s", text.c_str()); }
