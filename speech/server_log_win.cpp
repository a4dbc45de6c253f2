/*
 * Windows sink for the host log: one FILE handle opened by OpenServerLog, written by
 * WriteServerLogLine with the log lock already held, and closed by CloseServerLog; lines are
 * dropped while it is closed.
 */
#include <windows.h>

#include <share.h>

#include <cstdio>

#include "speech/server_log.h"
#include "speech/server_log_sink.h"

namespace {
FILE* g_file = nullptr;
}

bool OpenServerLog(const std::wstring& folder) {
  const std::wstring path = folder + L"\\Vocadell.log";
  // Binary: each line ends in a bare line feed.
  g_file = _wfsopen(path.c_str(), L"wb", _SH_DENYWR);
  return g_file != nullptr;
}

void CloseServerLog() {
  if (g_file != nullptr) std::fclose(g_file);
  g_file = nullptr;
}

void WriteServerLogLine(const char* text) {
  if (g_file == nullptr) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The prefix is local time to the millisecond, for example 09:05:03.007 followed by a space and
  // the line.
  std::fprintf(g_file, "%02d:%02d:%02d.%03d %s\n", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, text);
  std::fflush(g_file);
}
