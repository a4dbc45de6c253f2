// The stand-in test build only: a stand-in game started with a fake game image
// exports where it lies, so that the core rebases the game's addresses onto it
// instead of onto the stand-in program, which holds no game.
#include "loader/loader_log.h"
#include "loader/loader_start.h"
#include "standin_game/standin_commands.h"

HMODULE GameImageBase() {
  HMODULE program = GetModuleHandleW(nullptr);
  const auto offered = reinterpret_cast<StandinGameImageFn>(
      reinterpret_cast<void*>(GetProcAddress(program, kStandinGameImageExport)));
  const uint32_t base = offered != nullptr ? offered() : 0;
  if (base == 0) return program;
  LoaderLogf("the stand-in game offers its fake game image at %p", reinterpret_cast<void*>(uintptr_t{base}));
  return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(base));
}
