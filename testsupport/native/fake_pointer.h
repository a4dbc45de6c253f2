// Stands in for the navigator's pointer move in native tests: counts the moves.
#pragma once

int FakePointerMoves();
void ClearFakePointerMoves();
