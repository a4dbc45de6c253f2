#include "native/fake_speech_writer.h"

#include <cstdint>

#include "mod/core/speech/speech_client.h"
#include "said_texts.h"

namespace {
bool g_held = false;
}

std::vector<std::string>& FakeSentSpeechLines() {
  static std::vector<std::string> lines;
  return lines;
}

std::vector<std::string> FakeSpokenTexts() { return SaidTexts(FakeSentSpeechLines()); }

void ClearFakeSpeech() {
  FakeSentSpeechLines().clear();
  ClearSpeechQueue();
}

void HoldFakeSpeechWriter(bool hold) {
  g_held = hold;
  if (!hold) WakeSpeechWriter();
}

void WakeSpeechWriter() {
  if (g_held) return;
  uint64_t id = 0;
  std::string line;
  while (OldestSpeechLine(&id, &line)) {
    FakeSentSpeechLines().push_back(line);
    RemoveSentSpeechLine(id);
  }
}
