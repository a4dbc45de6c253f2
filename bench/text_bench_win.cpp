// Cost of building and cleaning one spoken line: FormatString against the C
// runtime's snprintf on the same sequential format, and CleanSpeechText.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "mod/core/language.h"
#include "mod/core/text_utils.h"

namespace {

volatile size_t g_sink = 0;

template <class F>
void Measure(const char* name, F&& body) {
  constexpr int kRounds = 2000;
  constexpr int kPerRound = 50;
  std::vector<double> ns;
  ns.reserve(kRounds);
  for (int r = 0; r < kRounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPerRound; ++i) g_sink = g_sink + body();
    const auto stop = std::chrono::steady_clock::now();
    ns.push_back(std::chrono::duration<double, std::nano>(stop - start).count() / kPerRound);
  }
  std::sort(ns.begin(), ns.end());
  std::printf("%-34s median %7.1f ns   p99 %7.1f ns\n", name, ns[ns.size() / 2], ns[ns.size() * 99 / 100]);
}

}  // namespace

int wmain() {
  const std::string sim = "Bella Goth";
  const std::string thing = "Cheap Eazzzzze Double Bed";
  Measure("FormatString positional, 3 args", [&] {
    return FormatString(ModText(804), sim, thing, "Mortimer Goth").size();
  });
  Measure("FormatString sequential, 2 args", [&] { return FormatString("%s has %d", sim, 1234).size(); });
  Measure("snprintf sequential, 2 args", [&] {
    char buffer[256];
    return static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%s has %d", sim.c_str(), 1234));
  });
  const std::string line = "Bella Goth is sleeping in the Cheap Eazzzzze Double Bed\r\nEnergy  low,\tcomfort high";
  Measure("CleanSpeechText, 84 bytes", [&] { return CleanSpeechText(line).size(); });
  Measure("MoneyText", [] { return MoneyText(-1234567).size(); });
  return 0;
}
