/*
 * Formats each log line into a kLogLineBytes stack buffer and passes it to the host's line writer.
 * With no host, no writer, no format or a formatting error, nothing is written. An overlong line
 * is cut back to its last whole UTF-8 character. Verbose lines are formatted only in development
 * mode.
 */
#include "mod/core/log.h"

#include <cstdio>
#include <cstring>

#include "mod/core/core_state.h"

size_t Utf8CompleteLength(const char* text, size_t length) {
  // Look back at most three bytes for the lead byte of the last sequence.
  for (size_t back = 1; back <= 4 && back <= length; ++back) {
    const auto c = static_cast<unsigned char>(text[length - back]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    size_t need = 1;
    if ((c & 0xE0) == 0xC0) need = 2;
    else if ((c & 0xF0) == 0xE0) need = 3;
    else if ((c & 0xF8) == 0xF0) need = 4;
    // Example: text ending in E2 82 (a three-byte lead and one continuation) reaches the lead at
    // back 2 with need 3, so both bytes are dropped; a sequence that is already whole keeps the
    // full length.
    return need > back ? length - back : length;
  }
  return length;
}

void LogLineV(const char* format, va_list args) {
  const HostRecord* host = Core().host;
  if (host == nullptr || host->log == nullptr || format == nullptr) return;
  char buffer[kLogLineBytes];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) return;
  if (static_cast<size_t>(n) >= sizeof buffer) {
    // Cut lines must not end inside a character.
    buffer[Utf8CompleteLength(buffer, sizeof buffer - 1)] = '\0';
  }
  host->log(buffer);
}

void LogLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogLineV(format, args);
  va_end(args);
}

void LogVerbose(const char* format, ...) {
  if (!Core().development) return;
  va_list args;
  va_start(args, format);
  LogLineV(format, args);
  va_end(args);
}

bool IsDevelopment() { return Core().development; }
