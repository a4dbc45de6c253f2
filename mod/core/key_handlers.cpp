/*
 * Owns the one handler table, all null at load, which Handlers() returns for filling and calling.
 */
#include "mod/core/key_handlers.h"

namespace {

KeyHandlers g_handlers{};

}  // namespace

KeyHandlers& Handlers() { return g_handlers; }
