// Table of checked game functions: a game function is called or hooked only when
// its first bytes in memory match the table.
#pragma once

#include <cstdint>

void CheckSignatures(uint32_t game_module);
bool SignatureOk(uint32_t game_address);
