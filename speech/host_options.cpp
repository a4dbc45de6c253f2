#include "speech/host_options.h"

#include "speech/pipe_server.h"

namespace {
// Digits up to the first other character; none gives 0. False when the number
// does not fit 32 bits: a wrapped value could name another process, or none.
bool LeadingNumber(const std::wstring& text, uint32_t* value) {
  uint64_t v = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    v = v * 10 + static_cast<uint64_t>(c - L'0');
    if (v > UINT32_MAX) return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}
}  // namespace

std::wstring DefaultPipeName(uint32_t game_pid) { return kSpeechPipePrefix + std::to_wstring(game_pid); }

HostOptions ParseHostOptions(const std::vector<std::wstring>& args) {
  HostOptions options;
  std::wstring pipe;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool has_value = i + 1 < args.size();
    if (args[i] == L"--mute") {
      options.muted = true;
    } else if (args[i] == L"--pid" && has_value) {
      if (!LeadingNumber(args[++i], &options.game_pid)) {
        options.error = "--pid: the process id does not fit 32 bits";
        options.game_pid = 0;
      }
    } else if (args[i] == L"--pipe" && has_value) {
      pipe = args[++i];
    }
  }
  options.pipe_name = pipe.empty() ? DefaultPipeName(options.game_pid) : pipe;
  return options;
}
