#include "speech/host_options.h"

#include "speech/pipe_server.h"

namespace {
// Digits up to the first other character; none gives 0. Wraps like the 32-bit
// value it is.
uint32_t LeadingNumber(const std::wstring& text) {
  uint32_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    value = value * 10 + static_cast<uint32_t>(c - L'0');
  }
  return value;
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
      options.game_pid = LeadingNumber(args[++i]);
    } else if (args[i] == L"--pipe" && has_value) {
      pipe = args[++i];
    }
  }
  options.pipe_name = pipe.empty() ? DefaultPipeName(options.game_pid) : pipe;
  return options;
}

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = static_cast<uint32_t>(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[++i]) - 0xDC00);
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
