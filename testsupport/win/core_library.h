// Loads a private copy of the built Kestrune.dll, so every test starts from the
// library's load-time state, as every load in the game does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "mod/core/host_record.h"
#include "log_capture.h"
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
  // The library stays loaded for the life of the process, as the loader keeps a
  // core that could not let go of its hooks.
  void Keep() { module_ = nullptr; }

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
