#include "mod/core/speech/speech_client.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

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
  std::atomic<uint64_t> dropped{0};  // since the writer last reported them
};

SpeechQueueLines g_queue;

// A fault that jumped past an unlock leaves the lock held for good; nobody may
// wait on it for ever, least of all the shutdown (the writer must see its stop).
constexpr std::chrono::milliseconds kQueueLockWait{500};

using QueueHold = std::unique_lock<std::timed_mutex>;

QueueHold HoldQueue(const char* what) {
  // The lock is almost always free: no clock is read for the deadline then.
  QueueHold hold(g_queue.lock, std::try_to_lock);
  if (hold.owns_lock()) return hold;
  hold.try_lock_for(kQueueLockWait);
  if (!hold.owns_lock()) {
    LogLine("speech: queue lock not free after %d ms; %s skipped", static_cast<int>(kQueueLockWait.count()), what);
  }
  return hold;
}

// The play line in 128 bytes (a longer one is cut to 127) and its line feed after
// it; the length without the line feed, 0 when nothing could be formatted.
size_t FormatCueLine(char (&text)[129], const char* name, float pan, float pitch, float volume, int32_t delay_ms) {
  const int n = std::snprintf(text, 128, "play %s %.2f %.2f %.2f %d", name, static_cast<double>(pan),
                              static_cast<double>(pitch), static_cast<double>(volume), static_cast<int>(delay_ms));
  if (n <= 0) return 0;
  const size_t length = n < 128 ? static_cast<size_t>(n) : 127;
  text[length] = '\n';
  return length;
}

}  // namespace

std::timed_mutex& SpeechQueueLock() { return g_queue.lock; }

void Speak(std::string_view text, bool interrupt) {
  // The line is built in place, and its log line is the writer's (LogSentSpeechLine):
  // the game's thread pays one allocation and a lock.
  std::string line;
  line.reserve(text.size() + 8);
  line.append(interrupt ? "say 1 " : "say 0 ");
  if (!AppendCleanSpeechText(text, &line)) return;
  line.push_back('\n');
  QueueSpeechLine(std::move(line));
}

void LogSentSpeechLine(const std::string& line) {
  const uint64_t dropped = g_queue.dropped.exchange(0);
  if (dropped != 0) {
    LogLine("speech: %llu lines dropped while the queue was full", static_cast<unsigned long long>(dropped));
  }
  if (line.size() >= 7 && line.compare(0, 4, "say ") == 0 && line.back() == '\n') {
    LogLine("Spoke: %.*s", static_cast<int>(line.size() - 7), line.c_str() + 6);
  } else if (line.compare(0, 5, "play ") == 0 && line.back() == '\n') {
    // Here rather than where the cue is queued, so that the log keeps the order sent.
    LogVerbose("Cue: %.*s", static_cast<int>(line.size() - 1), line.c_str());
  }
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
  char text[129];
  const size_t length = FormatCueLine(text, name, pan, pitch, volume, delay_ms);
  if (length == 0) return;
  QueueSpeechLine(std::string(text, length + 1));
}

void SendCueLine(const CueRequest& cue) {
  SendCueLine(cue.name.c_str(), cue.pan, cue.pitch, cue.volume, cue.delay_ms);
}

void SendStopLine() { QueueSpeechLine("stop\n"); }

void QueueSpeechLine(std::string line) {
  bool was_empty = false;
  {
    QueueHold hold = HoldQueue("a line");
    if (!hold.owns_lock()) return;
    if (g_queue.lines.size() > kSpeechQueueBound) {
      g_queue.lines.pop_front();
      ++g_queue.dropped;
    }
    was_empty = g_queue.lines.empty();
    g_queue.lines.push_back(WaitingLine{g_queue.next_id++, std::move(line)});
  }
  // A writer that found the queue empty waits for this; one that has not yet
  // looked again will take the line anyway. Waking costs a system call, so a
  // burst pays it once.
  if (was_empty) WakeSpeechWriter();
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
  g_queue.dropped = 0;
}
