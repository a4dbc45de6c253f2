#include "mod/core/speech/speech_client.h"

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
  std::mutex lock;
  std::deque<WaitingLine> lines;
  uint64_t next_id = 1;
};

SpeechQueueLines g_queue;

}  // namespace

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

void SendCueLine(const char* name, float pan, float pitch, float volume, int32_t delay_ms) {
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
    std::lock_guard<std::mutex> hold(g_queue.lock);
    if (g_queue.lines.size() > kSpeechQueueBound) g_queue.lines.pop_front();
    g_queue.lines.push_back(WaitingLine{g_queue.next_id++, line});
  }
  WakeSpeechWriter();
}

bool OldestSpeechLine(uint64_t* id, std::string* line) {
  std::lock_guard<std::mutex> hold(g_queue.lock);
  if (g_queue.lines.empty()) return false;
  *id = g_queue.lines.front().id;
  *line = g_queue.lines.front().text;
  return true;
}

void RemoveSentSpeechLine(uint64_t id) {
  std::lock_guard<std::mutex> hold(g_queue.lock);
  if (!g_queue.lines.empty() && g_queue.lines.front().id == id) g_queue.lines.pop_front();
}

std::vector<std::string> WaitingSpeechLines() {
  std::lock_guard<std::mutex> hold(g_queue.lock);
  std::vector<std::string> lines;
  for (const WaitingLine& line : g_queue.lines) lines.push_back(line.text);
  return lines;
}

void ClearSpeechQueue() {
  std::lock_guard<std::mutex> hold(g_queue.lock);
  g_queue.lines.clear();
}
