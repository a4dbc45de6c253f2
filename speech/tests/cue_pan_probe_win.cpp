// Plays one cue fully left and then one fully right through the real audio path,
// then reads back what the sound device recorded (32-bit float stereo frames,
// from an ALSA "file" device set up by cue_pan_test.sh) and checks each burst
// landed on its side. Exit code 0 when both did.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "speech/cue_engine.h"
#include "speech/server_log.h"

namespace {

void PrintLine(const char* line) { std::printf("log: %s\n", line); }

struct Burst {
  double left = 0, right = 0;  // sums of squares
  size_t frames = 0;
};

// Bursts of sound separated by at least 50 ms of silence.
std::vector<Burst> FindBursts(const std::vector<float>& samples) {
  const size_t window = 480;  // 10 ms at 48 kHz
  const size_t frames = samples.size() / 2;
  std::vector<Burst> bursts;
  bool in_burst = false;
  int quiet_windows = 0;
  for (size_t start = 0; start + window <= frames; start += window) {
    Burst w;
    for (size_t f = start; f < start + window; ++f) {
      w.left += double(samples[2 * f]) * samples[2 * f];
      w.right += double(samples[2 * f + 1]) * samples[2 * f + 1];
    }
    w.frames = window;
    const bool loud = std::sqrt((w.left + w.right) / window) > 0.01;
    if (loud) {
      if (!in_burst) bursts.push_back(Burst{});
      in_burst = true;
      quiet_windows = 0;
      bursts.back().left += w.left;
      bursts.back().right += w.right;
      bursts.back().frames += window;
    } else if (in_burst && ++quiet_windows >= 5) {
      in_burst = false;
    }
  }
  return bursts;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: cue_pan_probe <recorded raw file>\n");
    return 2;
  }
  SetServerLogCapture(&PrintLine);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder = self;
  folder = folder.substr(0, folder.find_last_of(L"\\/"));
  if (!InitCueEngine(folder)) return 3;
  ParsePlayCommand("floor_tile -1 1 1 0");
  Sleep(600);
  ParsePlayCommand("floor_tile 1 1 1 0");
  Sleep(600);
  ShutdownCueEngine();
  Sleep(200);

  FILE* raw = _wfopen(argv[1], L"rb");
  if (raw == nullptr) {
    std::printf("no recording\n");
    return 4;
  }
  std::vector<float> samples;
  float chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, sizeof(float), 4096, raw)) > 0) samples.insert(samples.end(), chunk, chunk + got);
  std::fclose(raw);

  const std::vector<Burst> bursts = FindBursts(samples);
  std::printf("recorded %zu frames, %zu bursts\n", samples.size() / 2, bursts.size());
  for (const Burst& b : bursts)
    std::printf("burst: %zu frames, rms left %.4f right %.4f\n", b.frames, std::sqrt(b.left / b.frames),
                std::sqrt(b.right / b.frames));
  if (bursts.size() != 2) return 5;
  const auto side_ok = [](double loud, double quiet, size_t frames) {
    return std::sqrt(loud / frames) > 0.05 && std::sqrt(quiet / frames) < 0.001;
  };
  const bool ok = side_ok(bursts[0].left, bursts[0].right, bursts[0].frames) &&
                  side_ok(bursts[1].right, bursts[1].left, bursts[1].frames);
  std::printf("%s\n", ok ? "left then right: ok" : "wrong sides");
  return ok ? 0 : 1;
}
