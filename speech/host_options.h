// The speech host's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HostOptions {
  bool muted = false;
  uint32_t game_pid = 0;      // 0: no game process to follow
  std::wstring pipe_name;     // the default for the game process unless --pipe named one
  std::string error;          // not empty: the command line is refused, for this reason
};

// args excludes the program's own path.
HostOptions ParseHostOptions(const std::vector<std::wstring>& args);
std::wstring DefaultPipeName(uint32_t game_pid);
