// The console of the process that started the installer: ConsoleIo over the
// standard handles. A real console is read and written as UTF-16; redirected
// input and output are UTF-8 bytes.
#pragma once

#include "installer/src/console/console_flow.h"

// Takes the standard handles, reopening CONIN$ and CONOUT$ only when the ones
// inherited are invalid; a process without any console then reads end of input.
ConsoleIo StandardConsoleIo();
