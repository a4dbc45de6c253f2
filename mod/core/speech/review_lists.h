// Review lists: the player reads again what was said. The events list holds the
// last 200 announced events, newest first; the details list the lines of the last
// detailed description. Control with the arrows browses them. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/core/text/message_ids.h"

struct ReviewList {
  int32_t name_id = 0;             // message id of the list's name
  std::vector<std::string> lines;  // each one cleaned spoken line
  int32_t cursor = -1;             // the line last read; -1 for none
  uint8_t reset_on_switch = 0;     // switching to the list puts the cursor back to -1
};

constexpr int kDetailsList = 0;
constexpr int kEventsList = 1;
constexpr size_t kMaxEvents = 200;

struct ReviewLists {
  ReviewList lists[2] = {{kMsgDetails, {}, -1, 0}, {kMsgEvents, {}, -1, 1}};
  int32_t current = kDetailsList;
};

const ReviewLists& CurrentReviewLists();

// Speaks the text without interrupting and records it as the newest event.
void SayAndRecord(const std::string& text);
// Records it as the newest event without speaking.
void RecordEvent(const std::string& text);
// Makes these the details list; the same lines again keep the player's place.
void SetDetails(const std::vector<std::string>& lines);
void ClearDetails();
// Both lists empty, both cursors -1, the details list current.
void ClearReviewLists();

// Moves the current list's cursor by delta (clamped to the ends) and speaks the line.
void ReviewStep(int32_t delta);
void ReviewStepUp();    // Control+Up: older events, further details
void ReviewStepDown();  // Control+Down
// +1 Control+Right, -1 Control+Left: to the other list when it holds lines, and
// says the list's name and size.
void ReviewSwitchList(int32_t delta);

// Running text cut into sentences after . ! ? (an ellipsis inside a sentence
// stays), for callers that fill the details list from it.
std::vector<std::string> SplitSentences(const std::string& text);
