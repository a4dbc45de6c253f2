/*
 * GameModulePath copies the path a test may set, so later edits affect only later calls.
 */
#include "native/fake_game_files.h"

#include "mod/game/files/iff_files.h"

std::filesystem::path& FakeGameModulePath() {
  static std::filesystem::path path = "C:\\Games\\The Sims\\Sims.exe";
  return path;
}

std::filesystem::path GameModulePath() { return FakeGameModulePath(); }
