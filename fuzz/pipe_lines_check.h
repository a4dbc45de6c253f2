// One fuzz input for the speech host's pipe framing and command handling, checked
// against what must hold whatever a client writes. Shared by the fuzz target and
// the native replay of its corpus.
//
// Input: byte 0 chooses the size of the pieces the bytes arrive in (1 to 64, or 0
// for all at once); the rest is what the client wrote.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "speech/cue_engine.h"
#include "speech/native/cue_platform_fake.h"
#include "speech/pipe_protocol.h"

namespace pipe_fuzz {

inline bool Collect(const std::string& line, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(line);
  return true;
}

inline bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Empty when every rule holds, else the first rule broken.
inline std::string CheckPipeLines(const uint8_t* data, size_t size) {
  if (size < 1) return "";
  const size_t piece = data[0] == 0 ? size : 1 + data[0] % 64;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t count = size - 1;

  // Framing: the lines do not depend on how the bytes were cut into reads.
  std::vector<std::string> whole, pieces;
  PipeLineBuffer all_at_once;
  FeedPipeBytes(all_at_once, bytes, count, &Collect, &whole);
  PipeLineBuffer in_pieces;
  for (size_t at = 0; at < count; at += piece) {
    FeedPipeBytes(in_pieces, bytes + at, count - at < piece ? count - at : piece, &Collect, &pieces);
  }
  if (whole != pieces) return "the pieces changed the lines";
  if (all_at_once.pending.size() > kMaxPipeLineBytes + 1) return "unbounded pending bytes";

  for (const std::string& line : whole) {
    if (line.find('\n') != std::string::npos) return "line feed inside a line";
    if (line.size() > kMaxPipeLineBytes) return "overlong line";
    const PipeCommand command = ParsePipeCommand(line);
    if (command.text.find('\n') != std::string::npos) return "line feed in a command";
    if ((command.kind == PipeCommandKind::kSay || command.kind == PipeCommandKind::kBraille) &&
        command.text.find('\0') != std::string::npos) {
      return "zero byte in a text for the speech library";
    }
    if (command.kind == PipeCommandKind::kQuit && line != "quit") return "quit from another line";
    if (command.kind == PipeCommandKind::kPlay) {
      PlayArgs play;
      if (ScanPlayArgs(command.text, &play)) {
        if (play.name.empty() || play.name.size() > kCueNameMax) return "cue name length";
        for (char c : play.name)
          if (!IsNameByte(c)) return "cue name byte";
        if (!std::isfinite(play.pan) || !std::isfinite(play.pitch) || !std::isfinite(play.volume)) return "not finite";
        if (play.delay_ms < 0 || play.delay_ms > kMaxCueDelayMs) return "delay out of range";
      }
    }
  }

  // Handling: every line through the host over the fake audio, whose sounds
  // folder is empty: nothing is cached and nothing grows past its bound.
  ResetFakeCues();
  InitCueEngine(L"C:\\fuzz");
  for (const std::string& line : whole) {
    if (!HandlePipeCommand(line)) break;
  }
  const CueEngineCounts counts = CueEngineState();
  ShutdownCueEngine();
  ResetFakeCues();
  if (counts.cached != 0) return "a cue without a file was cached";
  if (counts.pending_delayed > kMaxPendingCues) return "too many delayed cues";
  if (counts.voices > kMaxCueVoices) return "too many voices";
  return "";
}

}  // namespace pipe_fuzz
