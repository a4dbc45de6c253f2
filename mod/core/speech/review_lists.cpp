/*
 * Keeps the events list (newest line first, capped at kMaxEvents) and the details list (the
 * current description) for spoken review, each with a cursor where -1 means before the first line.
 * RecordEvent and SetDetails fill them with speech-cleaned, non-empty lines. ReviewStep moves the
 * current list's cursor and speaks the line it lands on, and ReviewSwitchList chooses which list
 * is current.
 */
#include "mod/core/speech/review_lists.h"

#include "mod/core/text/language.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/text_utils.h"

namespace {

ReviewLists g_review;

// A list's name and its count, formatted on the key path without an allocation.
constexpr size_t kLineBytes = 256;

const char* ListName(const ReviewList& list) { return ModText(list.name_id); }

std::string WithoutLeadingSpaces(const std::string& text, size_t start, size_t end) {
  while (start < end && text[start] == ' ') ++start;
  return text.substr(start, end - start);
}

}  // namespace

const ReviewLists& CurrentReviewLists() { return g_review; }

void RecordEvent(const std::string& text) {
  std::string line = CleanSpeechText(text);
  if (line.empty()) return;
  ReviewList& events = g_review.lists[kEventsList];
  events.lines.insert(events.lines.begin(), std::move(line));
  // The cursor stays on the line the player was reading.
  if (events.cursor >= 0) ++events.cursor;
  if (events.lines.size() > kMaxEvents) events.lines.resize(kMaxEvents);
  // If the cursor was on the line the resize dropped, it moves to the last kept line.
  if (events.cursor >= static_cast<int32_t>(kMaxEvents)) events.cursor = static_cast<int32_t>(kMaxEvents) - 1;
}

void SayAndRecord(const std::string& text) {
  Speak(text, false);
  RecordEvent(text);
}

void SetDetails(const std::vector<std::string>& lines) {
  std::vector<std::string> fresh;
  fresh.reserve(lines.size());
  for (const std::string& line : lines) {
    std::string cleaned = CleanSpeechText(line);
    if (!cleaned.empty()) fresh.push_back(std::move(cleaned));
  }
  ReviewList& details = g_review.lists[kDetailsList];
  // The screen refreshes every quarter second: the same description keeps the place.
  if (fresh == details.lines) return;
  details.lines = std::move(fresh);
  details.cursor = -1;
}

void ClearDetails() {
  ReviewList& details = g_review.lists[kDetailsList];
  details.lines.clear();
  details.cursor = -1;
}

void ClearReviewLists() {
  for (ReviewList& list : g_review.lists) {
    list.lines.clear();
    list.cursor = -1;
  }
  g_review.current = kDetailsList;
}

void ReviewStep(int32_t delta) {
  ReviewList& list = g_review.lists[g_review.current];
  if (list.lines.empty()) {
    char line[kLineBytes];
    Speak(FormatStringInto(line, ModText(kMsgNameEmpty), ListName(list)), false);
    return;
  }
  const int64_t last = static_cast<int64_t>(list.lines.size()) - 1;
  // The sum is worked in 64 bits so cursor + delta cannot overflow. Example: cursor -1 with delta
  // -1 gives -2, clamped to 0; steps past either end repeat the end line.
  int64_t cursor = static_cast<int64_t>(list.cursor) + delta;
  if (cursor < 0) cursor = 0;
  if (cursor > last) cursor = last;
  list.cursor = static_cast<int32_t>(cursor);
  Speak(list.lines[static_cast<size_t>(cursor)], false);
}

void ReviewStepUp() { ReviewStep(+1); }
void ReviewStepDown() { ReviewStep(-1); }

void ReviewSwitchList(int32_t delta) {
  for (int32_t i = 1; i <= 2; ++i) {
    // The other list first, then the current one itself.
    const int64_t index = ((static_cast<int64_t>(g_review.current) + i * static_cast<int64_t>(delta)) % 2 + 2) % 2;
    ReviewList& list = g_review.lists[index];
    if (list.lines.empty()) continue;
    g_review.current = static_cast<int32_t>(index);
    if (list.reset_on_switch != 0) list.cursor = -1;
    const size_t count = list.lines.size();
    char line[kLineBytes];
    // The list is not empty here, so a count below two means exactly one.
    Speak(count >= 2 ? FormatStringInto(line, ModText(kMsgNameItems), ListName(list), count)
                     : FormatStringInto(line, ModText(kMsgNameOneItem), ListName(list)),
          false);
    return;
  }
  // When both lists are empty, the current one is named as empty and stays current.
  char line[kLineBytes];
  Speak(FormatStringInto(line, ModText(kMsgNameEmpty), ListName(g_review.lists[g_review.current])), false);
}

std::vector<std::string> SplitSentences(const std::string& text) {
  const std::string s = CleanSpeechText(text);
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // A mark ends a sentence only at the end of the text or before a space, so "3.5" stays whole.
    // Example: "Wait... then go. Done" gives "Wait... then go." and "Done".
    if (c != '.' && c != '!' && c != '?') continue;
    if (i + 1 < s.size() && s[i + 1] != ' ') continue;
    // "Then... it stops": two dots before and a lower-case word after are no end.
    const bool ellipsis_inside = c == '.' && i >= 2 && s[i - 1] == '.' && i + 2 < s.size() && s[i + 2] >= 'a' &&
                                 s[i + 2] <= 'z';
    if (ellipsis_inside) continue;
    std::string part = WithoutLeadingSpaces(s, start, i + 1);
    if (!part.empty()) parts.push_back(std::move(part));
    start = i + 1;
  }
  std::string rest = WithoutLeadingSpaces(s, start, s.size());
  if (!rest.empty()) parts.push_back(std::move(rest));
  return parts;
}
