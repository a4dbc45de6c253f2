#include "mod/narrator/narrator_output.h"

#include "mod/core/clock.h"
#include "mod/core/log.h"
#include "mod/core/settings.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/narrator/narrator_services.h"

namespace {

NarratorState g_narration;

bool PaceHasRoom(const NarrationPace& pace, uint64_t now) {
  return pace.count < kPaceLines || now - pace.spoken[static_cast<size_t>(pace.next)] >= kPaceWindowMs;
}

void NoteSpoken(NarrationPace& pace, uint64_t now) {
  pace.spoken[static_cast<size_t>(pace.next)] = now;
  pace.next = (pace.next + 1) % kPaceLines;
  if (pace.count < kPaceLines) ++pace.count;
}

}  // namespace

NarratorState& Narration() { return g_narration; }

void NarrateSilently(const std::string& line) {
  LogLine("narrator (not spoken): %s", line.c_str());
  RecordEvent(line);
}

void Narrate(const std::string& line, bool important) {
  const int32_t level = ReadNarratorLevel();
  if (!(level == kNarratorEverything || (level == kNarratorWarningsOnly && important))) {
    NarrateSilently(line);
    return;
  }
  NarrationPace& pace = g_narration.pace;
  const uint64_t now = NowMs();
  // A warning is never held back: the player must hear it now, however busy the lot.
  if (!important && !PaceHasRoom(pace, now)) {
    ++pace.held_back;
    NarrateSilently(line);
    return;
  }
  NoteSpoken(pace, now);
  SayAndRecord(line);
}

void SayHeldBackCount() {
  NarrationPace& pace = g_narration.pace;
  if (pace.held_back == 0) return;
  // Below level 2 the player chose not to hear such lines, nor how many there were.
  if (ReadNarratorLevel() != kNarratorEverything) {
    pace.held_back = 0;
    return;
  }
  const uint64_t now = NowMs();
  // Once a window at most: at a party every freed place would otherwise go to the
  // count, and the player would hear nothing but counts.
  if (!PaceHasRoom(pace, now) || (pace.count_said != 0 && now - pace.count_said < kPaceWindowMs)) return;
  NoteSpoken(pace, now);
  pace.count_said = now;
  // Not an event itself: the list holds the lines it counts.
  Speak(FormatString(ModText(kMsgMoreEventsEventsList), pace.held_back), false);
  pace.held_back = 0;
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
