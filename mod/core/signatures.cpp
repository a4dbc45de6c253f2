/*
 * CheckSignatures does nothing, and SignatureOk answers false for every address.
 */
#include "mod/core/signatures.h"

void CheckSignatures(uint32_t) {}
bool SignatureOk(uint32_t) { return false; }
