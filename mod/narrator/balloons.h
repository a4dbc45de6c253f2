// Balloons over Sims and objects put into words: the words of a group and icon, the
// sentence of the balloon's kind, whose balloons the social filter lets through, and
// the hold-backs that keep the same balloon from being said again and again. The
// last line said over an object stays for the describers while it still shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mod/core/text/message_ids.h"
#include "mod/game/objects/household.h"
#include "mod/narrator/event_capture.h"
#include "mod/narrator/narrator_output.h"

// How a row of the words table turns an icon into words.
enum class BalloonWordsForm : uint8_t {
  kEach,      // words[icon - first_icon]
  kTopic,     // three icons per topic: words[(icon - first_icon) / 3]
  kWork,      // the career word in the row's format
  kSame,      // words[0] for every icon of the row
  kProgress,  // the row's format with (icon mod 10) x 10
  kName,      // the person or object the balloon names
};

struct BalloonWordsRow {
  int32_t group;
  int32_t first_icon;
  int32_t last_icon;
  BalloonWordsForm form;
  int32_t format;  // kWork and kProgress: the message holding the words; else kNoBalloonFormat
  const MessageId* words;
  int32_t word_count;
};
constexpr int32_t kNoBalloonFormat = -1;
extern const BalloonWordsRow BalloonWordsTable[];
extern const int32_t kBalloonWordsRows;

// Which of a row's words an icon of its range takes; -1 for the forms without words.
constexpr int32_t BalloonWordIndex(const BalloonWordsRow& row, int32_t icon) {
  switch (row.form) {
    case BalloonWordsForm::kEach:
    case BalloonWordsForm::kWork: return icon - row.first_icon;
    case BalloonWordsForm::kTopic: return (icon - row.first_icon) / 3;
    case BalloonWordsForm::kSame: return 0;
    case BalloonWordsForm::kProgress:
    case BalloonWordsForm::kName: break;
  }
  return -1;
}
// Whether each row's last icon has its word: an icon added to a range without its
// word would read past the row's words. The table holds this at compile time.
constexpr bool BalloonRowsHaveTheirWords(const BalloonWordsRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int32_t needed = BalloonWordIndex(rows[i], rows[i].last_icon);
    if (needed >= 0 && (rows[i].words == nullptr || needed >= rows[i].word_count)) return false;
  }
  return true;
}
// The row's words for an icon of its range; an icon beyond its words reads as none.
std::string BalloonRowWords(const BalloonWordsRow& row, const BalloonEvent& event);

// The balloon's kinds.
constexpr int32_t kBalloonThinks = 0;
constexpr int32_t kBalloonShouts = 1;
constexpr int32_t kBalloonSays = 2;

// The words of the event's group and icon; empty when there are none.
std::string BalloonWords(const BalloonEvent& event);
bool IsRouteFailure(const BalloonEvent& event);
bool IsConversationBalloon(const BalloonEvent& event);
bool IsRelationshipChangeBalloon(const BalloonEvent& event);
// A person's game name, any other object's display name; empty when unreadable.
std::string BalloonObjectName(int32_t object_id);
// The sentence; the forms without a name when the name is empty.
std::string BalloonLine(const BalloonEvent& event, const std::string& words, const std::string& name);

// What the tick reads of the object a balloon shows over.
struct BalloonSubject {
  bool is_person = false;
  int32_t neighbor_id = -1;
  std::string name;  // trimmed; the person's game name, else the display name
  BalloonState state_now = {};  // zeros when unreadable
  bool in_family = false;
  bool other_in_family = false;  // asked of the game only when the filter needs it
};

// The social decision and the hold-backs for one balloon with words: the memory of
// the object, the repeat maps, the held-back relationship lines; what is said now
// goes to out. filter is the social filter.
void StepBalloon(const BalloonEvent& event, const std::string& words, const BalloonSubject& subject, int32_t filter,
                 NarratorState& state, uint64_t now, NarratedLines& out);

// Whether the other party of the Sim's conversation is of the household: the
// balloon's stack object, else the targets of the Sim's active actions, else the
// household's active actions aimed at the Sim.
bool BalloonOtherParty(const BalloonEvent& event, uint32_t sim, const HouseholdIds& household);

// One captured balloon, with the household fetched for this tick.
void NarrateBalloon(const BalloonEvent& event, const HouseholdIds& household);
// Every balloon a tick took, in queue order; the social check reads each action
// queue at most once for all of them.
void NarrateBalloons(const std::vector<BalloonEvent>& events, const HouseholdIds& household);
// The action queues read for this tick's balloons forgotten (the narrator's reset).
void ForgetBalloonQueueReads();
// The relationship lines held back; last in every tick on a lot.
void FlushDelayedLines();
// The line last said over the object, without a name, while it still shows that
// balloon; empty otherwise.
std::string LastBalloonWords(uint32_t object);
