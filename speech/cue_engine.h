// Positional sound cues from WAV files, played through XAudio2.
#pragma once

#include <string>

// Opens the audio engine; sounds are looked up in <folder>\sounds. False (logged)
// when there is no audio output: cues are then dropped.
bool InitCueEngine(const std::wstring& folder);
// The arguments of a "play" line: plays the cue now or after its delay.
void ParsePlayCommand(const std::string& args);
// Cancels delayed cues, destroys every voice and releases the engine.
void ShutdownCueEngine();
