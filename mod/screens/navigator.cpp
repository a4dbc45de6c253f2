#include "mod/screens/navigator.h"

void ResetUiState() {}
void TickUi() {}
