/*
 * Holds the test fault countdowns, one per FileFault kind, which the file operations consult
 * before acting.
 */
#include "installer/src/core/install/install_files.h"

namespace {

struct FaultSwitch {
  int countdown[3] = {0, 0, 0};
};
FaultSwitch g_faults;

}  // namespace

void SetFileFault(FileFault kind, int nth) { g_faults.countdown[static_cast<int>(kind)] = nth; }

void ClearFileFaults() { g_faults = FaultSwitch(); }

bool TakeFileFault(FileFault kind) {
  int& left = g_faults.countdown[static_cast<int>(kind)];
  if (left <= 0) return false;
  // With nth 2, the second call returns true, and the counter then rests at zero, so the fault
  // fires once.
  return --left == 0;
}
