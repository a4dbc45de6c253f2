#include "mod/narrator/narrator_output.h"

#include "mod/core/log.h"
#include "mod/core/settings.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/narrator/narrator_services.h"

namespace {

NarratorState g_narration;

}  // namespace

NarratorState& Narration() { return g_narration; }

void NarrateSilently(const std::string& line) {
  LogLine("narrator (not spoken): %s", line.c_str());
  RecordEvent(line);
}

void Narrate(const std::string& line, bool important) {
  const int32_t level = ReadNarratorLevel();
  if (level == kNarratorEverything || (level == kNarratorWarningsOnly && important))
    SayAndRecord(line);
  else
    NarrateSilently(line);
}

void SayLines(const NarratedLines& lines) {
  for (const NarratedLine& line : lines) {
    if (line.kept)
      NarrateSilently(line.text);
    else
      Narrate(line.text, line.important);
  }
}

// The core's caches read the keys once per load and bring a value out of range
// back to 2, for the cache and for the answer.
int32_t ReadNarratorLevel() { return CachedSetting(SettingKey::kNarrator); }
int32_t ReadSocialFilter() { return CachedSetting(SettingKey::kSocial); }

// The announcements are not events: they never reach the history.
void ToggleNarratorLevel() {
  static constexpr MessageId kSaid[] = {kMsgNarratorOffEventsStill, kMsgNarratorWarningsOnly, kMsgNarratorEverything};
  Speak(ModText(kSaid[ToggleSetting(SettingKey::kNarrator)]), false);
}

void ToggleSocialFilter() {
  static constexpr MessageId kSaid[] = {kMsgConversationsNoneKeptEvents, kMsgConversationsOnlyYourFamilys,
                                        kMsgConversationsAnyoneYourFamily, kMsgConversationsEveryones};
  Speak(ModText(kSaid[ToggleSetting(SettingKey::kSocial)]), false);
}

std::string TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}
