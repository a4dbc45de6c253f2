// Log front end: every line of the mod library goes to the loader's line writer.
#pragma once

#include <cstdarg>
#include <cstddef>

#if defined(__MINGW32__)
#define KR_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define KR_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

constexpr size_t kLogLineBytes = 2048;

void LogLine(const char* format, ...) KR_PRINTF(1, 2);
void LogLineV(const char* format, va_list args);
// Written only in development mode (dev.txt); otherwise nothing is formatted.
void LogVerbose(const char* format, ...) KR_PRINTF(1, 2);
bool IsDevelopment();

// Length of text[0..length) without a trailing UTF-8 sequence that was cut short.
size_t Utf8CompleteLength(const char* text, size_t length);
