// Speech and cue client: lines for the speech host, sent by a writer thread.
#pragma once

#include <string>

void StartSpeechClient(const wchar_t* mod_folder);
void StopSpeechClient();
void Speak(const std::string& text, bool interrupt);
