// The core's log in tests: LogCapture keeps every line handed to a host's log
// (from any thread); CapturedHost makes the core in this process log there, as a
// loaded copy does through its host record.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "mod/core/core_state.h"
#include "mod/core/host_record.h"

class LogCapture {
 public:
  static void Clear() {
    std::lock_guard<std::mutex> lock(Mutex());
    Lines().clear();
  }
  static std::vector<std::string> Snapshot() {
    std::lock_guard<std::mutex> lock(Mutex());
    return Lines();
  }
  static bool Contains(const std::string& text) {
    for (const std::string& line : Snapshot())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  static bool Has(const std::string& line) {
    for (const std::string& logged : Snapshot())
      if (logged == line) return true;
    return false;
  }
  static void KR_CDECL Write(const char* line) {
    std::lock_guard<std::mutex> lock(Mutex());
    Lines().emplace_back(line);
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
};

// While it lives, LogLine of the core linked into the test writes to LogCapture,
// which starts empty.
class CapturedHost {
 public:
  explicit CapturedHost(bool development = false) {
    LogCapture::Clear();
    record_.layout_version = kHostLayoutVersion;
    record_.log = &LogCapture::Write;
    SetHost(&record_, development);
  }
  ~CapturedHost() { SetHost(nullptr, false); }
  CapturedHost(const CapturedHost&) = delete;
  CapturedHost& operator=(const CapturedHost&) = delete;

  void SetDevelopment(bool development) { SetHost(&record_, development); }
  HostRecord& record() { return record_; }

 private:
  HostRecord record_{};
};
