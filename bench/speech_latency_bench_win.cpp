// What a spoken line costs: the game's thread's time in Speak and SendCueLine in a
// burst, and the time from Speak in the mod library to the line's arrival in the
// speech host (queue, writer thread, pipe, the host's read, framing and command
// handling, up to the host's log line). Runs the real Vocadell.exe (no speech
// library here) and logs through the loader's own log writer, as in the game.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_measure.h"
#include "loader/loader_log.h"
#include "mod/core/core_state.h"
#include "mod/core/speech/speech_client.h"
#include "win/speech_host.h"
#include "win/temp_folder.h"

namespace {

constexpr double kCallBudgetUs = 10;       // a producer call in a burst, median
constexpr double kAwakeCallBudgetUs = 2;   // the same while the writer is awake
constexpr double kLatencyMedianBudgetUs = 500;
constexpr double kLatencyP99BudgetUs = 5000;
constexpr int kBurst = 200;
constexpr int kBursts = 20;

double Microseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

const char* Verdict(double value, double budget) { return value <= budget ? "within" : "OVER"; }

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

struct BurstCosts {
  std::vector<double> all;    // every call, microseconds
  std::vector<double> first;  // the call that found the queue empty and woke the writer
  std::vector<double> awake;  // the others
  std::vector<double> drained_ms;
};

// kBursts bursts of kBurst calls of produce(i), each call timed; after each burst,
// waits until the host logged arrival_mark(burst), so the next burst starts with an
// idle writer.
template <class Produce, class ArrivalMark>
bool TimeBursts(LogTail& tail, Produce produce, ArrivalMark arrival_mark, BurstCosts* costs) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  for (int b = 0; b < kBursts; ++b) {
    LARGE_INTEGER start, before, after, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kBurst; ++i) {
      QueryPerformanceCounter(&before);
      produce(i);
      QueryPerformanceCounter(&after);
      const double us = Microseconds(before, after, frequency);
      costs->all.push_back(us);
      (i == 0 ? costs->first : costs->awake).push_back(us);
    }
    if (!tail.WaitFor(arrival_mark(b), 10000)) {
      std::printf("burst %d did not arrive\n", b);
      return false;
    }
    QueryPerformanceCounter(&end);
    costs->drained_ms.push_back(Microseconds(start, end, frequency) / 1000);
    Sleep(20);  // the writer goes back to waiting
  }
  return true;
}

void PrintBurst(const char* what, BurstCosts& costs) {
  const Spread all = SortedSpread(costs.all);
  const Spread first = SortedSpread(costs.first);
  const Spread awake = SortedSpread(costs.awake);
  const Spread drained = SortedSpread(costs.drained_ms);
  std::printf("%s, %d bursts of %d calls on the game's thread:\n", what, kBursts, kBurst);
  std::printf("  per call         median %6.2f us  p99 %7.2f us   budget %.0f us median: %s\n", all.median, all.p99,
              kCallBudgetUs, Verdict(all.median, kCallBudgetUs));
  std::printf("  writer awake     median %6.2f us  p99 %7.2f us   budget %.0f us median: %s\n", awake.median,
              awake.p99, kAwakeCallBudgetUs, Verdict(awake.median, kAwakeCallBudgetUs));
  std::printf("  waking call      median %6.2f us  p99 %7.2f us   (one per burst)\n", first.median, first.p99);
  std::printf("  whole burst at the host: median %.1f ms, p99 %.1f ms\n", drained.median, drained.p99);
}

}  // namespace

int wmain() {
  constexpr int kLines = 3000;
  TempFolder mod;
  if (!InstallSpeechHost(mod.path())) {
    std::printf("no Vocadell.exe beside the benchmark\n");
    return 1;
  }
  // The loader's log file, kept open for the process as the loader keeps it.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  OpenLoaderLog((std::wstring(temp) + L"kestrune_speech_bench.log").c_str());
  HostRecord host{};
  host.layout_version = kHostLayoutVersion;
  host.log = &LoaderLog;
  SetHost(&host, false);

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
  const Spread latency = SortedSpread(one_by_one);
  std::printf("Speak to arrival in Vocadell, %d lines one at a time:\n", kLines);
  std::printf("  median %.0f us (budget %.0f: %s), p99 %.0f us (budget %.0f: %s), max %.0f us\n", latency.median,
              kLatencyMedianBudgetUs, Verdict(latency.median, kLatencyMedianBudgetUs), latency.p99,
              kLatencyP99BudgetUs, Verdict(latency.p99, kLatencyP99BudgetUs), one_by_one.back());

  // The texts are made before the clock starts: only Speak is timed.
  std::vector<std::string> texts;
  for (int i = 0; i < kBurst; ++i) texts.push_back("burst line " + std::to_string(i) + " of the benchmark, said at once");
  BurstCosts speak;
  if (!TimeBursts(tail, [&](int i) { Speak(texts[i], false); },
                  [&](int) { return "Spoke: " + texts[kBurst - 1] + "\n"; }, &speak))
    return 1;
  PrintBurst("Speak", speak);

  // The host has no such cue and plays nothing; a line after each burst marks its end.
  BurstCosts cues;
  auto mark = [](int b) {
    const std::string text = "cue burst " + std::to_string(b) + " sent";
    Speak(text, false);
    return "Spoke: " + text + "\n";
  };
  if (!TimeBursts(tail, [](int) { SendCueLine("bench_cue", -0.5f, 1.0f, 0.8f, 0); }, mark, &cues)) return 1;
  PrintBurst("SendCueLine", cues);

  StopSpeechClient();
  SetHost(nullptr, false);
  PipeWriter writer(SpeechPipeNameOf(GetCurrentProcessId()));
  writer.Write("quit\n");
  writer.Close();
  Sleep(500);
  return 0;
}
