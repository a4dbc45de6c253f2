// Vocadell: the speech host. Started by the mod library with the game's process
// id; speaks and plays what the game's pipe sends until the game ends.
#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "speech/cue_engine.h"
#include "speech/host_options.h"
#include "speech/pipe_protocol.h"
#include "speech/pipe_server.h"
#include "speech/server_log.h"
#include "speech/speech_backend.h"

namespace {

// GetModuleFileNameW writes at most MAX_PATH characters, and its count is clamped to that. A path
// with no slash or backslash yields ".".
std::wstring SpeechServerFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring full(path, n < MAX_PATH ? n : MAX_PATH);
  const size_t cut = full.find_last_of(L"\\/");
  return cut == std::wstring::npos ? L"." : full.substr(0, cut);
}

// The log opens first so that a refused command line can still be logged, which returns 2. The cue
// engine and speech backend start only when unmuted, before the pipe server blocks. They stop
// after it returns and before COM is released, and its code becomes the exit code.
int SpeechServerMain(const std::vector<std::wstring>& args) {
  const std::wstring folder = SpeechServerFolder();
  OpenServerLog(folder);
  const HostOptions options = ParseHostOptions(args);
  if (!options.error.empty()) {
    SpeechServerLog("command line refused: %s", options.error.c_str());
    std::fprintf(stderr, "Vocadell: %s\n", options.error.c_str());
    CloseServerLog();
    return 2;
  }
  SetHostMuted(options.muted);
  SpeechServerLog("Vocadell starting, game pid %lu", static_cast<unsigned long>(options.game_pid));

  // Both S_OK and S_FALSE count as success below, so each successful call is paired with one
  // CoUninitialize.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (options.muted) {
    SpeechServerLog("muted: lines are logged, not spoken");
  } else {
    // Without audio the cues are simply not played.
    InitCueEngine(folder);
    StartSpeechBackend(folder);
  }

  const int code = RunPipeServer(options.game_pid, options.pipe_name);

  if (!options.muted) {
    StopSpeechBackend();
    ShutdownCueEngine();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  SpeechServerLog("Vocadell exiting");
  CloseServerLog();
  return code;
}

}  // namespace

// argv[0], the program's own name, is left out of the options.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return SpeechServerMain(args);
}
