// Time from Speak in the mod library to the line's arrival in the speech host:
// queue, writer thread, pipe, the host's read, framing and command handling, up
// to the host's log line. Runs the real Vocadell.exe (no speech library here).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_measure.h"
#include "mod/core/speech/speech_client.h"
#include "win/speech_host.h"
#include "win/temp_folder.h"

namespace {

double Microseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

// Follows Vocadell.log as it grows.
class LogTail {
 public:
  explicit LogTail(const std::wstring& path) {
    file_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
  }
  ~LogTail() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  bool ok() const { return file_ != INVALID_HANDLE_VALUE; }
  // Spins until text shows up in what the log gained; false after the time-out.
  bool WaitFor(const std::string& text, DWORD timeout_ms) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    for (;;) {
      char chunk[8192];
      DWORD got = 0;
      if (ReadFile(file_, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        seen_.append(chunk, got);
        const size_t at = seen_.find(text);
        if (at != std::string::npos) {
          seen_.erase(0, at + text.size());
          return true;
        }
        // Keep only a tail long enough to hold a split match.
        if (seen_.size() > 4096) seen_.erase(0, seen_.size() - 256);
        continue;
      }
      if (GetTickCount64() > end) return false;
      SwitchToThread();
    }
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::string seen_;
};

}  // namespace

int wmain() {
  constexpr int kLines = 3000;
  TempFolder mod;
  if (!InstallSpeechHost(mod.path())) {
    std::printf("no Vocadell.exe beside the benchmark\n");
    return 1;
  }
  StartSpeechClient(mod.path().c_str());
  Speak("warm up", false);
  if (!WaitForHostLog(mod.path(), "Spoke: warm up", 20000)) {
    std::printf("the speech host did not answer\n");
    return 1;
  }
  LogTail tail(mod.File(L"Vocadell.log"));
  if (!tail.ok() || !tail.WaitFor("Spoke: warm up\n", 1000)) return 1;

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> one_by_one;
  for (int i = 0; i < kLines; ++i) {
    const std::string text = "line " + std::to_string(i) + " of the benchmark";
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    Speak(text, false);
    if (!tail.WaitFor(text + "\n", 5000)) {
      std::printf("line %d did not arrive\n", i);
      return 1;
    }
    QueryPerformanceCounter(&end);
    one_by_one.push_back(Microseconds(start, end, frequency));
  }

  // A burst: how long the UI thread spends in Speak, and until the last arrives.
  LARGE_INTEGER burst_start, burst_queued, burst_end;
  QueryPerformanceCounter(&burst_start);
  for (int i = 0; i < 200; ++i) Speak("burst " + std::to_string(i) + " of the benchmark", false);
  QueryPerformanceCounter(&burst_queued);
  const bool burst_ok = tail.WaitFor("burst 199 of the benchmark\n", 10000);
  QueryPerformanceCounter(&burst_end);

  const Spread spread = SortedSpread(one_by_one);
  std::printf("speech latency, Speak to arrival in Vocadell, %d lines one at a time:\n", kLines);
  std::printf("  median %.0f us, p99 %.0f us, max %.0f us\n", spread.median, spread.p99, one_by_one.back());
  if (burst_ok)
    std::printf("burst of 200 lines: %.1f us per Speak call, %.1f ms until the last arrived\n",
                Microseconds(burst_start, burst_queued, frequency) / 200,
                Microseconds(burst_start, burst_end, frequency) / 1000);

  StopSpeechClient();
  PipeWriter writer(SpeechPipeNameOf(GetCurrentProcessId()));
  writer.Write("quit\n");
  writer.Close();
  Sleep(500);
  return 0;
}
