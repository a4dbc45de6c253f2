#include "speech/server_log.h"

#include <cstdio>
#include <mutex>

#include "speech/server_log_sink.h"

namespace {
std::mutex g_log_lock;
ServerLogCapture g_capture = nullptr;
}  // namespace

void SetServerLogCapture(ServerLogCapture capture) {
  std::lock_guard<std::mutex> lock(g_log_lock);
  g_capture = capture;
}

void SpeechServerLogV(const char* format, va_list args) {
  char text[2048];
  if (std::vsnprintf(text, sizeof text, format, args) < 0) return;
  // The whole line, prefix to flush, is written under the lock so lines of the
  // main thread and the timer threads never interleave.
  std::lock_guard<std::mutex> lock(g_log_lock);
  WriteServerLogLine(text);
  if (g_capture != nullptr) g_capture(text);
}

void SpeechServerLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  SpeechServerLogV(format, args);
  va_end(args);
}
