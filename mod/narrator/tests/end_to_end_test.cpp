// From the hooked game calls to the spoken line natively: the navigator's tick as
// the loader's timer runs it, the in-memory settings file and the fake speech writer.
#include <algorithm>

#include "mod/core/key_filter.h"
#include "mod/narrator/tests/end_to_end_cases.h"
#include "native/fake_settings_store.h"
#include "native/fake_speech_writer.h"

namespace end_to_end_cases {

bool StartCore(const char* narrator) {
  FakeSettingsFile().clear();
  if (narrator != nullptr) FakeSettingsFile()["narrator"] = narrator;
  ResetSettingsCache();
  ClearFakeSpeech();
  ResetKeyboardState();
  ResetUiState();
  return true;
}

void TickCore() { TickUi(); }

bool OfferKey(uint32_t message, uintptr_t virtual_key) {
  return DispatchRoutedMessage(RouteMessage(message), virtual_key, intptr_t{1} << 25);
}

int SpokenCount(const std::string& line) {
  const Lines spoken = FakeSpokenTexts();
  return static_cast<int>(std::count(spoken.begin(), spoken.end(), line));
}

void StopCore() {
  FakeSettingsFile().clear();
  ResetSettingsCache();
  ClearFakeSpeech();
}

}  // namespace end_to_end_cases
