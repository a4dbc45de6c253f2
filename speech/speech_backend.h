// Speech and braille through the speech library, with backend recovery.
#pragma once

#include <string>

// Binds prism.dll from the folder, creates a context and the best backend; logs
// each failure and "speech unavailable". False when there is no backend.
bool StartSpeechBackend(const std::wstring& folder);
// Frees the backend and the context (the library stays loaded).
void StopSpeechBackend();

// A "say" text (already logged and checked for muting by the pipe server).
void SpeakText(const std::string& text, bool interrupt);
void BrailleText(const std::string& text);
void StopSpeaking();
