// Table of checked game functions: a game function is called or hooked only when
// its first bytes in memory match the table.
#pragma once

#include <cstdint>

struct SignatureRow {
  uint32_t game_address;  // entry point, for the game's preferred base
  const char* name;       // for log lines
  uint8_t expected[8];    // the first `length` bytes count, the rest are 0
  uint8_t length;         // 1 to 8
  uint8_t ok;             // 1 when the bytes matched at the last check
};

constexpr int kSignatureRowCount = 93;

// In writable module data: CheckSignatures fills in the verdicts.
extern SignatureRow SignatureTable[kSignatureRowCount];

// Records the game's image from its load base and checks every row, logging each.
void CheckSignatures(uint32_t game_module);
// The verdict of the row with this game address; false for an address not in the table.
bool SignatureOk(uint32_t game_address);
// The row with this game address, or null.
const SignatureRow* FindSignatureRow(uint32_t game_address);
// Every verdict back to "not matched", as in a freshly loaded core (for tests).
void ForgetSignatureVerdicts();
