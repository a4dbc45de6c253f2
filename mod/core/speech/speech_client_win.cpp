#include <windows.h>

#include <atomic>
#include <exception>
#include <string>

#include "mod/core/log.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/text_utils.h"

namespace {

constexpr uint64_t kHostStartSpacingMs = 5000;
constexpr DWORD kStopWaitMs = 3000;

// The writer's part of the speech queue. Everything but the events and running
// belongs to the writer thread once it runs.
struct SpeechWriterState {
  HANDLE wake_event = nullptr;  // auto-reset: a line waits
  HANDLE stop_event = nullptr;  // manual-reset: every wait of the writer ends on it
  HANDLE io_event = nullptr;    // the writer's overlapped writes
  HANDLE writer_thread = nullptr;
  DWORD writer_id = 0;
  std::atomic<bool> running{false};
  HANDLE pipe = INVALID_HANDLE_VALUE;
  std::wstring mod_folder;
  uint64_t last_host_start = 0;  // 0: never
  DWORD last_refused_server = 0;
};

SpeechWriterState g_writer;
std::atomic<SpeechClientClock> g_clock{nullptr};
std::atomic<DWORD> g_idle_wait{kSpeechWriterIdleWaitMs};

uint64_t Now() {
  const SpeechClientClock clock = g_clock.load();
  return clock != nullptr ? clock() : GetTickCount64();
}

bool Running() { return g_writer.running.load(); }

// A pause that ends early when the client stops; false then.
bool Pause(DWORD ms) { return WaitForSingleObject(g_writer.stop_event, ms) == WAIT_TIMEOUT; }

std::wstring HostPath() { return g_writer.mod_folder + L"\\Vocadell.exe"; }

void ClosePipe() {
  if (g_writer.pipe != INVALID_HANDLE_VALUE) CloseHandle(g_writer.pipe);
  g_writer.pipe = INVALID_HANDLE_VALUE;
}

// Waits up to ms for an instance of the pipe, in slices so that a stop is seen.
// False with the error when there is none (ERROR_FILE_NOT_FOUND: no such pipe).
bool WaitForPipe(const std::wstring& name, DWORD ms, DWORD* error) {
  for (DWORD waited = 0;;) {
    const DWORD slice = ms - waited < 100 ? ms - waited : 100;
    if (WaitNamedPipeW(name.c_str(), slice)) return true;
    *error = GetLastError();
    waited += slice;
    if (*error != ERROR_SEM_TIMEOUT || waited >= ms || !Pause(0)) return false;
  }
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  auto identity = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(file, info) != 0;
    CloseHandle(file);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION ia{}, ib{};
  return identity(a, &ia) && identity(b, &ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
  return n > 0 && n < MAX_PATH * 4 ? std::wstring(full, n) : path;
}

// The game's lines go only to the speech host of our own mod folder: anyone may
// create a pipe of this name first and wait for what the game says.
bool ServedByOurHost(HANDLE pipe) {
  ULONG server = 0;
  if (!GetNamedPipeServerProcessId(pipe, &server)) {
    LogLine("speech: cannot tell who serves the pipe (error %lu)", GetLastError());
    return false;
  }
  std::wstring image;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, server);
  if (process != nullptr) {
    wchar_t path[MAX_PATH * 4];
    DWORD size = MAX_PATH * 4;
    if (QueryFullProcessImageNameW(process, 0, path, &size)) image.assign(path, size);
    CloseHandle(process);
  }
  const std::wstring expected = HostPath();
  if (!image.empty() && (CompareStringOrdinal(FullPath(image).c_str(), -1, FullPath(expected).c_str(), -1, TRUE) ==
                             CSTR_EQUAL ||
                         SameFile(image, expected))) {
    g_writer.last_refused_server = 0;
    return true;
  }
  if (server != g_writer.last_refused_server) {
    g_writer.last_refused_server = server;
    LogLine("speech: pipe served by pid %lu (%s), not by %s: nothing sent", server, WideToUtf8(image).c_str(),
            WideToUtf8(expected).c_str());
  }
  return false;
}

}  // namespace

void SetSpeechClientClock(SpeechClientClock clock) { g_clock.store(clock); }

void SetSpeechWriterIdleWait(uint32_t ms) { g_idle_wait.store(ms == kSpeechWriterNoPoll ? INFINITE : ms); }

uint32_t SpeechWriterThreadId() { return Running() ? g_writer.writer_id : 0; }

std::wstring MakeSpeechPipeName() {
  return L"\\\\.\\pipe\\KestruneSpeech-" + std::to_wstring(GetCurrentProcessId());
}

void WakeSpeechWriter() {
  if (g_writer.wake_event != nullptr) SetEvent(g_writer.wake_event);
}

void StartVocadell() {
  const uint64_t now = Now();
  if (g_writer.last_host_start != 0 && now - g_writer.last_host_start < kHostStartSpacingMs) return;
  g_writer.last_host_start = now;
  const std::wstring path = HostPath();
  std::wstring command = L"\"" + path + L"\" --pid " + std::to_wstring(GetCurrentProcessId());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      g_writer.mod_folder.c_str(), &startup, &info)) {
    LogLine("cannot start %s (error %lu)", WideToUtf8(path).c_str(), GetLastError());
    return;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  LogLine("started Vocadell (pid %lu)", info.dwProcessId);
}

bool OpenSpeechPipe() {
  const std::wstring name = MakeSpeechPipeName();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    DWORD error = 0;
    if (WaitForPipe(name, 500, &error)) {
      // Identification only: the server may learn who writes, never act as us.
      HANDLE pipe = CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
      if (pipe != INVALID_HANDLE_VALUE) {
        if (ServedByOurHost(pipe)) {
          g_writer.pipe = pipe;
          return true;
        }
        CloseHandle(pipe);
        error = ERROR_ACCESS_DENIED;
      } else {
        error = GetLastError();
      }
    }
    if (!Running()) return false;
    if (attempt == 1 || error == ERROR_FILE_NOT_FOUND) {
      StartVocadell();
      for (int i = 0; i < 30; ++i) {
        DWORD ignored = 0;
        if (WaitForPipe(name, 100, &ignored)) break;
        if (!Pause(100)) return false;
      }
    }
  }
  return false;
}

bool WriteSpeechLine(const std::string& line) {
  if (g_writer.pipe == INVALID_HANDLE_VALUE && !OpenSpeechPipe()) return false;
  OVERLAPPED overlapped{};
  overlapped.hEvent = g_writer.io_event;
  ResetEvent(g_writer.io_event);
  DWORD written = 0;
  bool ok = WriteFile(g_writer.pipe, line.data(), static_cast<DWORD>(line.size()), &written, &overlapped) != 0;
  if (!ok && GetLastError() == ERROR_IO_PENDING) {
    // A host that stopped reading blocks the write once its buffer is full; a
    // stop must still end the writer in time.
    HANDLE waits[2] = {g_writer.stop_event, g_writer.io_event};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) CancelIoEx(g_writer.pipe, &overlapped);
    ok = GetOverlappedResult(g_writer.pipe, &overlapped, &written, TRUE) != 0;
  }
  if (!ok) ClosePipe();
  return ok;
}

namespace {

void WriterLoop() {
  // Lines queued before the start woke nobody: the queue is looked at first.
  while (Running()) {
    while (Running()) {
      uint64_t id = 0;
      std::string line;
      if (!OldestSpeechLine(&id, &line)) break;
      if (WriteSpeechLine(line) || (Running() && WriteSpeechLine(line))) {
        RemoveSentSpeechLine(id);
        LogSentSpeechLine(line);
        continue;
      }
      // The next try takes the oldest line again, which an overflow may have changed.
      if (!Pause(500)) return;
    }
    // Producers wake the writer only when they find the queue empty, which it is
    // now (or its lock was stuck, which the timed wait covers).
    HANDLE waits[2] = {g_writer.stop_event, g_writer.wake_event};
    WaitForMultipleObjects(2, waits, FALSE, g_idle_wait.load());
  }
}

DWORD WINAPI SpeechWriterThread(void* module) {
  try {
    WriterLoop();
  } catch (const std::exception& e) {
    if (Running()) LogLine("speech: writer stopped: %s", e.what());
  } catch (...) {
  }
  ClosePipe();
  // The loader frees the library right after shutdown: this thread's own
  // reference keeps the code it runs loaded until it is gone.
  FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
  return 0;
}

void CloseEvents() {
  for (HANDLE* event : {&g_writer.wake_event, &g_writer.stop_event, &g_writer.io_event}) {
    if (*event != nullptr) CloseHandle(*event);
    *event = nullptr;
  }
}

}  // namespace

void StartSpeechClient(const wchar_t* mod_folder) {
  if (Running() || g_writer.writer_thread != nullptr) return;
  g_writer.mod_folder = mod_folder != nullptr ? mod_folder : L"";
  g_writer.last_host_start = 0;
  g_writer.last_refused_server = 0;
  g_writer.wake_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  g_writer.stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_writer.io_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HMODULE self = nullptr;
  if (g_writer.wake_event == nullptr || g_writer.stop_event == nullptr || g_writer.io_event == nullptr ||
      !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&SpeechWriterThread),
                          &self)) {
    LogLine("speech: cannot start the writer (error %lu)", GetLastError());
    CloseEvents();
    return;
  }
  g_writer.running = true;
  g_writer.writer_thread = CreateThread(nullptr, 0, &SpeechWriterThread, self, 0, &g_writer.writer_id);
  if (g_writer.writer_thread == nullptr) {
    LogLine("speech: cannot start the writer (error %lu)", GetLastError());
    g_writer.running = false;
    FreeLibrary(self);
    CloseEvents();
  }
}

void StopSpeechClient() {
  if (!Running()) return;
  g_writer.running = false;
  SetEvent(g_writer.stop_event);
  SetEvent(g_writer.wake_event);
  if (WaitForSingleObject(g_writer.writer_thread, kStopWaitMs) != WAIT_OBJECT_0) {
    // Its events stay open: it may still wait on them, and its own reference
    // keeps the library loaded until it ends.
    LogLine("speech: writer still running after %lu ms", kStopWaitMs);
    return;
  }
  CloseHandle(g_writer.writer_thread);
  g_writer.writer_thread = nullptr;
  g_writer.writer_id = 0;
  CloseEvents();
}
