// Stands in for the speech writer thread in native tests: every queued line is
// taken at once and recorded as the speech host would receive it.
#pragma once

#include <string>
#include <vector>

// The protocol lines sent so far, each with its line feed.
std::vector<std::string>& FakeSentSpeechLines();
// The texts of the "say" lines sent so far (what was spoken), in order.
std::vector<std::string> FakeSpokenTexts();
// Forgets what was sent and empties the speech queue.
void ClearFakeSpeech();
// How often the producers woke the writer since ClearFakeSpeech.
int FakeSpeechWakes();
// While held, lines stay in the queue as with an unreachable host; releasing
// sends what waits.
void HoldFakeSpeechWriter(bool hold);
