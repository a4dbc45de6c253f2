// Files that another process is writing (a log, a record), read as they are now,
// and waits for what they should come to hold.
#pragma once

#include <windows.h>

#include <string>

// The whole file, shared with its writer; empty when it cannot be opened.
inline std::string ReadSharedFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string text;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return text;
}

// True once the condition holds, asked every 20 ms; false after timeout_ms.
template <class Condition>
bool WaitUntil(Condition done, DWORD timeout_ms) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() > end) return false;
    Sleep(20);
  }
}
