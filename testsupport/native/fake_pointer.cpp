/*
 * PointerToGameCentre only counts calls and always succeeds; ClearFakePointerMoves resets the
 * count.
 */
#include "native/fake_pointer.h"

#include "mod/screens/navigation/navigator.h"

namespace {
int g_moves = 0;
}

bool PointerToGameCentre() {
  ++g_moves;
  return true;
}
int FakePointerMoves() { return g_moves; }
void ClearFakePointerMoves() { g_moves = 0; }
