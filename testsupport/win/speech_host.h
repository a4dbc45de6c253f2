// Runs copies of the built Vocadell.exe for tests, reads their logs and talks to
// their pipes as a client.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/temp_folder.h"

// Puts a copy of the built speech host into the folder.
inline bool InstallSpeechHost(const std::wstring& folder) {
  return CopyFileW((ProgramFolder() + L"\\Vocadell.exe").c_str(), (folder + L"\\Vocadell.exe").c_str(), FALSE) != 0;
}

inline std::wstring SpeechPipeNameOf(DWORD pid) { return L"\\\\.\\pipe\\KestruneSpeech-" + std::to_wstring(pid); }

// Vocadell.log of a folder, one entry per line, without the time prefix.
inline std::vector<std::string> ReadHostLog(const std::wstring& folder) {
  std::vector<std::string> lines;
  HANDLE file = CreateFileW((folder + L"\\Vocadell.log").c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::string text;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  CloseHandle(file);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.size() >= 13 ? line.substr(13) : line);  // "hh:mm:ss.mmm "
  }
  return lines;
}

inline int CountHostLog(const std::wstring& folder, const std::string& text) {
  int n = 0;
  for (const std::string& line : ReadHostLog(folder))
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

// Polls until a line holding text has been logged (true) or the time is up.
inline bool WaitForHostLog(const std::wstring& folder, const std::string& text, DWORD timeout_ms = 10000) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  do {
    if (CountHostLog(folder, text) > 0) return true;
    Sleep(20);
  } while (GetTickCount64() < end);
  return false;
}

// Vocadell.exe of a folder (copied there unless one is there already), started
// with the given arguments; ended (terminated if need be) with the object.
class SpeechHostProcess {
 public:
  SpeechHostProcess(const std::wstring& folder, const std::wstring& args) {
    const std::wstring exe = folder + L"\\Vocadell.exe";
    if (GetFileAttributesW(exe.c_str()) == INVALID_FILE_ATTRIBUTES && !InstallSpeechHost(folder)) return;
    std::wstring command = L"\"" + exe + L"\" " + args;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, folder.c_str(),
                        &startup, &info))
      return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    pid_ = info.dwProcessId;
  }
  ~SpeechHostProcess() {
    if (process_ == nullptr) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
  }
  SpeechHostProcess(const SpeechHostProcess&) = delete;
  SpeechHostProcess& operator=(const SpeechHostProcess&) = delete;

  bool started() const { return process_ != nullptr; }
  DWORD pid() const { return pid_; }
  HANDLE handle() const { return process_; }
  // The exit code, or STILL_ACTIVE when it is still running after the wait.
  DWORD WaitExit(DWORD timeout_ms = 10000) const {
    if (process_ == nullptr || WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
  }
  void Kill() const {
    if (process_ != nullptr) TerminateProcess(process_, 99);
  }

 private:
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
};

// The writing end of a speech pipe, as a test's own client.
class PipeWriter {
 public:
  explicit PipeWriter(const std::wstring& name, DWORD timeout_ms = 10000) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    do {
      pipe_ = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (pipe_ != INVALID_HANDLE_VALUE) return;
      WaitNamedPipeW(name.c_str(), 100);
      Sleep(10);
    } while (GetTickCount64() < end);
  }
  ~PipeWriter() { Close(); }
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

  bool connected() const { return pipe_ != INVALID_HANDLE_VALUE; }
  bool Write(const std::string& bytes) const {
    DWORD written = 0;
    return connected() && WriteFile(pipe_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
  void Close() {
    if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
    pipe_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
};
