// The narrator's readers natively: the fake address space and guard, the fake speech
// writer and settings file, under the sanitizers.
#include "mod/narrator/tests/readers_cases.h"

#include "mod/core/settings.h"
#include "native/fake_settings_store.h"
#include "native/fake_speech_writer.h"

namespace sim_scene {

Lines SpokenTexts() { return FakeSpokenTexts(); }
void ClearSpoken() { ClearFakeSpeech(); }
void ForgetSettings() {
  FakeSettingsFile().clear();
  ResetSettingsCache();
}

}  // namespace sim_scene
