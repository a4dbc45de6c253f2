// The tile cues natively: the fake address space and guard, the fake speech writer
// and settings store, under the sanitizers.
#include "mod/house/cues/tests/tile_cues_cases.h"

#include "native/fake_settings_store.h"
#include "native/fake_speech_writer.h"

namespace cue_cases {

std::vector<std::string> SentLines() { return FakeSentSpeechLines(); }
void ClearSent() { ClearFakeSpeech(); }
void SetSettingText(const char* key, const std::string& text) { FakeSettingsFile()[key] = text; }
std::string SettingText(const char* key) {
  const auto it = FakeSettingsFile().find(key);
  return it == FakeSettingsFile().end() ? std::string() : it->second;
}
void ClearSettings() { FakeSettingsFile().clear(); }

}  // namespace cue_cases
