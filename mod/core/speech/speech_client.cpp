#include "mod/core/speech/speech_client.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>

#include "mod/core/log.h"
#include "mod/core/text/text_utils.h"

namespace {

struct WaitingLine {
  uint64_t id = 0;
  std::string text;
};

// The lines of the speech queue; the writer's handles are in speech_client_win.cpp.
struct SpeechQueueLines {
  std::timed_mutex lock;
  std::deque<WaitingLine> lines;
  uint64_t next_id = 1;
};

SpeechQueueLines g_queue;

// A fault that jumped past an unlock leaves the lock held for good; nobody may
// wait on it for ever, least of all the shutdown (the writer must see its stop).
constexpr std::chrono::milliseconds kQueueLockWait{500};

using QueueHold = std::unique_lock<std::timed_mutex>;

QueueHold HoldQueue(const char* what) {
  QueueHold hold(g_queue.lock, kQueueLockWait);
  if (!hold.owns_lock()) {
    LogLine("speech: queue lock not free after %d ms; %s skipped", static_cast<int>(kQueueLockWait.count()), what);
  }
  return hold;
}

}  // namespace

std::timed_mutex& SpeechQueueLock() { return g_queue.lock; }

std::string SpeechLine(const std::string& cleaned_text, bool interrupt) {
  return (interrupt ? "say 1 " : "say 0 ") + cleaned_text + "\n";
}

std::string CueLine(const char* name, float pan, float pitch, float volume, int32_t delay_ms) {
  char text[128];
  const int n = std::snprintf(text, sizeof text, "play %s %.2f %.2f %.2f %d", name != nullptr ? name : "",
                              static_cast<double>(pan), static_cast<double>(pitch), static_cast<double>(volume),
                              static_cast<int>(delay_ms));
  if (n < 0) return std::string();
  return text;
}

void Speak(const std::string& text, bool interrupt) {
  const std::string cleaned = CleanSpeechText(text);
  if (cleaned.empty()) return;
  LogLine("Spoke: %s", cleaned.c_str());
  QueueSpeechLine(SpeechLine(cleaned, interrupt));
}

bool IsCueName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p) {
    const char c = *p;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

void SendCueLine(const char* name, float pan, float pitch, float volume, int32_t delay_ms) {
  // A line break in a name would end the play line and start another command.
  if (!IsCueName(name)) {
    LogLine("speech: cue name refused: only letters, digits and '_' are sent");
    return;
  }
  const std::string line = CueLine(name, pan, pitch, volume, delay_ms);
  if (line.empty()) return;
  LogVerbose("Cue: %s", line.c_str());
  QueueSpeechLine(line + "\n");
}

void SendCueLine(const CueRequest& cue) {
  SendCueLine(cue.name.c_str(), cue.pan, cue.pitch, cue.volume, cue.delay_ms);
}

void SendStopLine() { QueueSpeechLine("stop\n"); }

void QueueSpeechLine(const std::string& line) {
  {
    QueueHold hold = HoldQueue("a line");
    if (!hold.owns_lock()) return;
    if (g_queue.lines.size() > kSpeechQueueBound) g_queue.lines.pop_front();
    g_queue.lines.push_back(WaitingLine{g_queue.next_id++, line});
  }
  WakeSpeechWriter();
}

bool OldestSpeechLine(uint64_t* id, std::string* line) {
  QueueHold hold = HoldQueue("sending");
  if (!hold.owns_lock() || g_queue.lines.empty()) return false;
  *id = g_queue.lines.front().id;
  *line = g_queue.lines.front().text;
  return true;
}

void RemoveSentSpeechLine(uint64_t id) {
  QueueHold hold = HoldQueue("removing a sent line");
  if (hold.owns_lock() && !g_queue.lines.empty() && g_queue.lines.front().id == id) g_queue.lines.pop_front();
}

std::vector<std::string> WaitingSpeechLines() {
  QueueHold hold = HoldQueue("listing");
  std::vector<std::string> lines;
  if (!hold.owns_lock()) return lines;
  for (const WaitingLine& line : g_queue.lines) lines.push_back(line.text);
  return lines;
}

void ClearSpeechQueue() {
  QueueHold hold = HoldQueue("clearing");
  if (hold.owns_lock()) g_queue.lines.clear();
}
