// The speech pipe's line protocol: bytes become lines, lines become commands.
// Everything here is OS-free; the pipe itself is in pipe_server_win.cpp.
#pragma once

#include <cstddef>
#include <string>

// A line longer than this (without its line feed) is dropped whole, so a client
// cannot make the host buffer without bound.
constexpr size_t kMaxPipeLineBytes = 65536;

// Bytes of one client after its last complete line.
struct PipeLineBuffer {
  std::string pending;
  bool discarding = false;  // inside an overlong line: skip to its line feed
};

// Appends the bytes and hands every complete line to handle, in order, without
// its line feed and one carriage return before it. Returns false as soon as
// handle does (the rest of the bytes is not looked at).
using PipeLineHandler = bool (*)(const std::string& line, void* context);
bool FeedPipeBytes(PipeLineBuffer& buffer, const char* data, size_t size, PipeLineHandler handle, void* context);

enum class PipeCommandKind { kNone, kSay, kBraille, kPlay, kStop, kQuit, kUnknown };

struct PipeCommand {
  PipeCommandKind kind = PipeCommandKind::kNone;
  bool interrupt = false;
  std::string text;  // say/braille text (up to a zero byte), play arguments
};

PipeCommand ParsePipeCommand(const std::string& line);

// Lines are logged and not spoken or played.
void SetHostMuted(bool muted);
bool HostMuted();

// Carries out one line; false only for "quit".
bool HandlePipeCommand(const std::string& line);
