// The speech host's log: Vocadell.log in the program's folder, one line at a time
// behind a local-time prefix, flushed per line. Written from the main thread and
// from timer threads.
#pragma once

#include <cstdarg>
#include <string>

#if defined(__MINGW32__)
#define KR_SERVER_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define KR_SERVER_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

// Opens (truncates) Vocadell.log in the folder, denying writes to others. False
// when it cannot be opened; the host then runs without a log.
bool OpenServerLog(const std::wstring& folder);
void CloseServerLog();

void SpeechServerLog(const char* format, ...) KR_SERVER_PRINTF(1, 2);
void SpeechServerLogV(const char* format, va_list args);

// Tests: every line, without its time prefix, also goes here (null to stop).
using ServerLogCapture = void (*)(const char* line);
void SetServerLogCapture(ServerLogCapture capture);
