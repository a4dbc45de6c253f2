// Cost of building and cleaning one spoken line: FormatString and FormatStringInto
// against the C runtime's snprintf writing the same text into a stack buffer, for
// the shapes the messages use, with the heap allocations each call makes; then
// CleanSpeechText.
#include <cstdio>
#include <string>
#include <tuple>

#include "bench/bench_allocations.h"
#include "bench/bench_measure.h"
#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"

namespace {

// A formatter is "within" when its median is at most twice snprintf's median for the same shape.
constexpr double kRatioBudget = 2.0;
constexpr int kRounds = 2000;

// Allocations per call of body, over many calls.
template <class F>
double AllocationsPerCall(F&& body) {
  // The calls go untimed. The result is the change in the global allocation counter divided by
  // 10000, so 20000 allocations give 2.00 per call.
  constexpr int kCalls = 10000;
  const uint64_t before = g_allocations.load();
  // Each result is folded into g_bench_sink so that every call's return value is used.
  for (int i = 0; i < kCalls; ++i) g_bench_sink = g_bench_sink + static_cast<uint64_t>(body());
  return static_cast<double>(g_allocations.load() - before) / kCalls;
}

// One shape: FormatString (a std::string), FormatStringInto (a caller's buffer) and
// snprintf of the same text into a stack buffer (positions written as the
// equivalent format in order, which the C runtime needs).
template <class Ours, class Into, class Theirs>
void CompareShape(const char* shape, Ours&& ours, Into&& into, Theirs&& theirs) {
  // One untimed call of ours, only to print the length of the text each shape produces.
  std::printf("%s, result %zu bytes\n", shape, static_cast<size_t>(ours()));
  // snprintf is timed first and is the baseline of both ratios: FormatString at 90 ns against
  // snprintf at 60 ns prints 1.50x, within the budget of 2.
  const double theirs_ns = Measure("  snprintf", kRounds, theirs);
  const double ours_ns = Measure("  FormatString", kRounds, ours);
  const double into_ns = Measure("  FormatStringInto", kRounds, into);
  // The allocation counts are taken while this list is built, after the three timings. Only the
  // two formatters get a count; snprintf writes into the stack buffer.
  for (const auto& [name, ns, allocations] :
       {std::tuple{"FormatString", ours_ns, AllocationsPerCall(ours)},
        std::tuple{"FormatStringInto", into_ns, AllocationsPerCall(into)}}) {
    const double ratio = ns / theirs_ns;
    std::printf("  %-16s %.2fx snprintf (budget %.0fx: %s), %.2f allocations per call\n", name, ratio,
                kRatioBudget, ratio <= kRatioBudget ? "within" : "OVER", allocations);
  }
}

}  // namespace

int wmain() {
  const std::string sim = "Bella Goth";
  const std::string other = "Mortimer Goth";
  const std::string thing = "Cheap Eazzzzze Double Bed";
  // buffer is snprintf's destination and into is FormatStringInto's. Both are 256 bytes, more than
  // the longest shape here needs.
  char buffer[256];
  char into[256];
  // Turns snprintf's int result, the length of the text, into size_t so that all three lambdas of
  // a shape return the same type.
  auto size_of = [](int n) { return static_cast<size_t>(n); };

  CompareShape(
      "1 text: \"%s\"", [&] { return FormatString("%s", sim).size(); },
      [&] { return FormatStringInto(into, "%s", sim).size(); },
      [&] { return size_of(std::snprintf(buffer, sizeof buffer, "%s", sim.c_str())); });
  // "%d%%" with 75 writes "75%", 3 bytes.
  CompareShape(
      "1 integer: \"%d%%\"", [&] { return FormatString("%d%%", 75).size(); },
      [&] { return FormatStringInto(into, "%d%%", 75).size(); },
      [&] { return size_of(std::snprintf(buffer, sizeof buffer, "%d%%", 75)); });
  CompareShape(
      "2 integers: \"%d of %d\"", [&] { return FormatString("%d of %d", 3, 12).size(); },
      [&] { return FormatStringInto(into, "%d of %d", 3, 12).size(); },
      [&] { return size_of(std::snprintf(buffer, sizeof buffer, "%d of %d", 3, 12)); });
  CompareShape(
      "text and integer: \"%s has %d\"", [&] { return FormatString("%s has %d", sim, 1234).size(); },
      [&] { return FormatStringInto(into, "%s has %d", sim, 1234).size(); },
      [&] { return size_of(std::snprintf(buffer, sizeof buffer, "%s has %d", sim.c_str(), 1234)); });
  CompareShape(
      "3 in order: \"%s, %s, %d items\"", [&] { return FormatString("%s, %s, %d items", sim, thing, 3).size(); },
      [&] { return FormatStringInto(into, "%s, %s, %d items", sim, thing, 3).size(); },
      [&] {
        return size_of(std::snprintf(buffer, sizeof buffer, "%s, %s, %d items", sim.c_str(), thing.c_str(), 3));
      });
  // snprintf gets the arguments in the order the positions name them: "%2$s %1$s" with "on", "is"
  // gives "is on", so snprintf is given "is", "on".
  CompareShape(
      "2 by position: \"%2$s %1$s\"", [&] { return FormatString("%2$s %1$s", "on", "is").size(); },
      [&] { return FormatStringInto(into, "%2$s %1$s", "on", "is").size(); },
      [&] { return size_of(std::snprintf(buffer, sizeof buffer, "%s %s", "is", "on")); });
  // 7 and the bed's name give "Cheap Eazzzzze Double Bed, 7"; snprintf therefore takes the name
  // first.
  CompareShape(
      "2 by position: \"%2$s, %1$d\"", [&] { return FormatString("%2$s, %1$d", 7, thing).size(); },
      [&] { return FormatStringInto(into, "%2$s, %1$d", 7, thing).size(); },
      [&] { return size_of(std::snprintf(buffer, sizeof buffer, "%s, %d", thing.c_str(), 7)); });
  // The format comes from ModText(kMsgStopped), and the snprintf beside it writes the in-order
  // text that the shape's label names.
  CompareShape(
      "3 by position, a message: \"%1$s stopped %2$s for %3$s\"",
      [&] { return FormatString(ModText(kMsgStopped), sim, thing, other).size(); },
      [&] { return FormatStringInto(into, ModText(kMsgStopped), sim, thing, other).size(); },
      [&] {
        return size_of(std::snprintf(buffer, sizeof buffer, "%s stopped %s for %s", sim.c_str(), thing.c_str(),
                                     other.c_str()));
      });
  // What the heap alone costs a std::string longer than 15 bytes.
  const std::string text_of_19(19, 'x');
  Measure("a 19-byte std::string made and freed", kRounds, [&] { return std::string(text_of_19.data(), 19).size(); });

  // Mixes a CR LF line break, a doubled space and a tab into an ordinary line.
  const std::string line = "Bella Goth is sleeping in the Cheap Eazzzzze Double Bed\r\nEnergy  low,\tcomfort high";
  Measure("CleanSpeechText, 84 bytes", kRounds, [&] { return CleanSpeechText(line).size(); });
  std::printf("  %.2f allocations per call\n", AllocationsPerCall([&] { return CleanSpeechText(line).size(); }));
  // MoneyText is only timed, with a negative seven-digit amount; its allocations are not counted.
  Measure("MoneyText", kRounds, [] { return MoneyText(-1234567).size(); });
  return 0;
}
