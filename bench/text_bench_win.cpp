// Cost of building and cleaning one spoken line: FormatString against the C
// runtime's snprintf on the same sequential format, and CleanSpeechText.
#include <cstdio>
#include <string>

#include "bench/bench_measure.h"
#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"

int wmain() {
  const std::string sim = "Bella Goth";
  const std::string thing = "Cheap Eazzzzze Double Bed";
  Measure("FormatString positional, 3 args", 2000, [&] {
    return FormatString(ModText(kMsgStopped), sim, thing, "Mortimer Goth").size();
  });
  Measure("FormatString sequential, 2 args", 2000, [&] { return FormatString("%s has %d", sim, 1234).size(); });
  Measure("snprintf sequential, 2 args", 2000, [&] {
    char buffer[256];
    return static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%s has %d", sim.c_str(), 1234));
  });
  const std::string line = "Bella Goth is sleeping in the Cheap Eazzzzze Double Bed\r\nEnergy  low,\tcomfort high";
  Measure("CleanSpeechText, 84 bytes", 2000, [&] { return CleanSpeechText(line).size(); });
  Measure("MoneyText", 2000, [] { return MoneyText(-1234567).size(); });
  return 0;
}
