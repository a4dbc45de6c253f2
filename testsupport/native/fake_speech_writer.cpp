/*
 * Drains the speech queue at once whenever producers wake the writer or a hold is lifted,
 * appending each line to a static list unless held.
 */
#include "native/fake_speech_writer.h"

#include <cstdint>

#include "mod/core/speech/speech_client.h"
#include "said_texts.h"

namespace {

bool g_held = false;
int g_wakes = 0;

void SendWaitingLines() {
  // While held, lines stay queued until HoldFakeSpeechWriter(false) drains them.
  if (g_held) return;
  uint64_t id = 0;
  std::string line;
  while (OldestSpeechLine(&id, &line)) {
    FakeSentSpeechLines().push_back(line);
    // Removing it lets OldestSpeechLine move on to the next line.
    RemoveSentSpeechLine(id);
    LogSentSpeechLine(line);
  }
}

}  // namespace

std::vector<std::string>& FakeSentSpeechLines() {
  static std::vector<std::string> lines;
  return lines;
}

std::vector<std::string> FakeSpokenTexts() { return SaidTexts(FakeSentSpeechLines()); }

void ClearFakeSpeech() {
  FakeSentSpeechLines().clear();
  ClearSpeechQueue();
  g_wakes = 0;
}

int FakeSpeechWakes() { return g_wakes; }

void HoldFakeSpeechWriter(bool hold) {
  g_held = hold;
  SendWaitingLines();
}

void WakeSpeechWriter() {
  ++g_wakes;
  SendWaitingLines();
}
