/*
 * Returns 0 at once for any profile and release, opening no window.
 */
#include "installer/src/gui/window_app.h"

int RunWindowApp(const GameProfile&, const EmbeddedRelease&) { return 0; }
