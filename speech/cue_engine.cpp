#include "speech/cue_engine.h"

// No audio engine in this build: cues are dropped.
bool InitCueEngine(const std::wstring&) { return false; }
void ParsePlayCommand(const std::string&) {}
void ShutdownCueEngine() {}
