// The program of a build configured before its wxMSW existed: no window.
#include "installer/src/gui/window_app.h"

int RunWindowApp(const GameProfile&, const EmbeddedRelease&) { return 1; }
