/*
 * Writes timestamped lines to one log file from any thread. A critical section, created on the
 * first OpenLoaderLog and never deleted, keeps each line and its flush together. LoaderLogf
 * formats into a fixed stack buffer and then hands the text to LoaderLog. Lines sent before
 * OpenLoaderLog are dropped.
 */
#include "loader/loader_log.h"

#include <windows.h>

#include <share.h>

#include <cstdarg>
#include <cstdio>

namespace {

// Created at attach and kept for the life of the process: lines may come from any
// thread up to the very end.
struct LoaderLogState {
  FILE* file = nullptr;
  CRITICAL_SECTION lock;
  bool lock_ready = false;
};

LoaderLogState g_log;

}  // namespace

void OpenLoaderLog(const wchar_t* path) {
  if (!g_log.lock_ready) {
    InitializeCriticalSection(&g_log.lock);
    g_log.lock_ready = true;
  }
  // When the open fails, the file stays null; LoaderLog then takes the lock and writes nothing.
  g_log.file = _wfsopen(path, L"w", _SH_DENYWR);
}

extern "C" void KR_CDECL LoaderLog(const char* line) {
  if (!g_log.lock_ready || line == nullptr) return;
  EnterCriticalSection(&g_log.lock);
  if (g_log.file != nullptr) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::fprintf(g_log.file, "%02d:%02d:%02d.%03d %s\n", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
                 line);
    std::fflush(g_log.file);
  }
  LeaveCriticalSection(&g_log.lock);
}

void LoaderLogf(const char* format, ...) {
  char buffer[kLoaderLogfBytes];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the full length even when it cuts the text, but the buffer stays terminated,
  // so a long line is logged cut at 1023 characters.
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  LoaderLog(buffer);
}

std::string LoaderUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  // The first call only sizes the output; the second fills it.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}
