/*
 * Turns the bytes arriving on the pipe into lines and runs each one as a command. FeedPipeBytes
 * keeps a partial line across calls in the PipeLineBuffer, drops over-long lines, strips one
 * trailing CR and hands each complete line to the handler. ParsePipeCommand sorts a line by its
 * prefix, and HandlePipeCommand speaks, brailles, plays a cue, stops or ends. The mute flag set by
 * SetHostMuted decides whether say and play lines reach their backends.
 */
#include "speech/pipe_protocol.h"

#include <cstring>

#include "speech/cue_engine.h"
#include "speech/server_log.h"
#include "speech/speech_backend.h"

namespace {
// Read by HandlePipeCommand on every say and play line.
bool g_muted = false;

// A line shorter than the prefix compares unequal, so no bounds check is needed.
bool StartsWith(const std::string& line, const char* prefix) { return line.compare(0, std::strlen(prefix), prefix) == 0; }

// A zero byte ends a text that goes to the speech library.
std::string TextFrom(const std::string& line, size_t start) {
  // A start past the end gives an empty text instead of throwing.
  if (start >= line.size()) return std::string();
  // Built from the C string, so "say 1 a\0b" yields "a".
  return std::string(line.c_str() + start);
}
}  // namespace

void SetHostMuted(bool muted) { g_muted = muted; }
bool HostMuted() { return g_muted; }

bool FeedPipeBytes(PipeLineBuffer& buffer, const char* data, size_t size, PipeLineHandler handle, void* context) {
  size_t pos = 0;
  while (pos < size) {
    const void* found = std::memchr(data + pos, '\n', size - pos);
    // End is the absolute index of the line feed, or size when this chunk has none.
    const size_t end = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
    // While discarding, bytes are skipped up to the next line feed; what follows it starts a new
    // line.
    if (buffer.discarding) {
      if (found == nullptr) return true;
      buffer.discarding = false;
      pos = end + 1;
      continue;
    }
    // One CR may still follow, so a line of exactly the limit plus CR is kept.
    if (buffer.pending.size() + (end - pos) > kMaxPipeLineBytes + 1) {
      SpeechServerLog("line longer than %zu bytes dropped", kMaxPipeLineBytes);
      buffer.pending.clear();
      buffer.discarding = true;
      // Pos is unchanged, so the discarding branch now looks for this chunk's line feed.
      continue;  // looks at the same bytes again, now skipping to the line feed
    }
    buffer.pending.append(data + pos, end - pos);
    if (found == nullptr) return true;
    pos = end + 1;
    std::string line;
    line.swap(buffer.pending);
    // Only one CR is removed; "a\r\r" keeps one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An L+1 byte line without a CR passes the first check and is dropped here.
    if (line.size() > kMaxPipeLineBytes) {
      SpeechServerLog("line longer than %zu bytes dropped", kMaxPipeLineBytes);
      continue;
    }
    // A handler returning false ends feeding at once; the rest of the chunk is neither handled nor
    // kept.
    if (!handle(line, context)) return false;
  }
  return true;
}

PipeCommand ParsePipeCommand(const std::string& line) {
  PipeCommand command;
  if (line.empty()) return command;
  // Byte 4 is the interrupt flag and text starts at byte 6; byte 5 is not checked, and "say 1"
  // alone is unknown.
  if (StartsWith(line, "say ") && line.size() >= 6) {
    command.kind = PipeCommandKind::kSay;
    command.interrupt = line[4] == '1';
    command.text = TextFrom(line, 6);
  } else if (StartsWith(line, "braille ")) {
    command.kind = PipeCommandKind::kBraille;
    command.text = TextFrom(line, 8);
  } else if (StartsWith(line, "play ")) {
    command.kind = PipeCommandKind::kPlay;
    // The substring may keep a zero byte, but ScanPlayArgs reads it as a C string and stops there.
    command.text = line.substr(5);
  } else if (line == "stop") {
    command.kind = PipeCommandKind::kStop;
  } else if (line == "quit") {
    command.kind = PipeCommandKind::kQuit;
  } else {
    command.kind = PipeCommandKind::kUnknown;
    command.text = line;
  }
  return command;
}

bool HandlePipeCommand(const std::string& line) {
  const PipeCommand command = ParsePipeCommand(line);
  switch (command.kind) {
    case PipeCommandKind::kNone:
      break;
    case PipeCommandKind::kSay:
      // An empty text is neither logged nor spoken.
      if (command.text.empty()) break;
      SpeechServerLog("%s%s: %s", g_muted ? "Muted" : "Spoke", command.interrupt ? " (interrupt)" : "",
                      command.text.c_str());
      if (!g_muted) SpeakText(command.text, command.interrupt);
      break;
    case PipeCommandKind::kBraille:
      // Muted hosts have no backend, which BrailleText checks.
      BrailleText(command.text);
      break;
    case PipeCommandKind::kPlay:
      // While muted, play lines are dropped before any cue file is looked up.
      if (!g_muted) ParsePlayCommand(command.text);
      break;
    case PipeCommandKind::kStop:
      // Stopping runs whether or not the host is muted.
      StopSpeaking();
      break;
    case PipeCommandKind::kQuit:
      SpeechServerLog("quit");
      // False ends the read loop that feeds lines to this handler.
      return false;
    case PipeCommandKind::kUnknown:
      SpeechServerLog("unknown command: %s", command.text.c_str());
      break;
  }
  return true;
}
