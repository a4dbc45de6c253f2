// Loads a private copy of the built Kestrune.dll, so every test starts from the
// library's load-time state, as every load in the game does.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "mod/core/host_record.h"
#include "win/temp_folder.h"

class CoreLibrary {
 public:
  explicit CoreLibrary(const std::wstring& folder) {
    path_ = folder + L"\\Kestrune_test_" + std::to_wstring(++Counter()) + L".dll";
    CopyFileW((ProgramFolder() + L"\\Kestrune.dll").c_str(), path_.c_str(), FALSE);
    module_ = LoadLibraryW(path_.c_str());
    if (module_ == nullptr) return;
    init = Entry<KrInitFn>("KR_Init");
    tick = Entry<KrTickFn>("KR_OnTick");
    on_message = Entry<KrMessageFn>("KR_OnMessage");
    busy = Entry<KrBusyFn>("KR_Busy");
    shutdown = Entry<KrShutdownFn>("KR_Shutdown");
  }
  ~CoreLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
    DeleteFileW(path_.c_str());
  }
  CoreLibrary(const CoreLibrary&) = delete;
  CoreLibrary& operator=(const CoreLibrary&) = delete;

  // The copy's path (the module stays loaded while anyone holds a reference).
  const std::wstring& path() const { return path_; }
  bool loaded() const { return module_ != nullptr && init && tick && on_message && busy && shutdown; }

  KrInitFn init = nullptr;
  KrTickFn tick = nullptr;
  KrMessageFn on_message = nullptr;
  KrBusyFn busy = nullptr;
  KrShutdownFn shutdown = nullptr;

 private:
  template <class Fn>
  Fn Entry(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }
  static unsigned& Counter() {
    static unsigned counter = 0;
    return counter;
  }
  std::wstring path_;
  HMODULE module_ = nullptr;
};

// Collects the lines the core hands to its host's log (from any thread).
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
