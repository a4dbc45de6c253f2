/*
 * Checks the pipe protocol in three layers. FeedPipeBytes splits bytes into lines across reads
 * using a PipeLineBuffer. ParsePipeCommand splits a line into kind, interrupt flag and text.
 * HandlePipeCommand logs what it did. Results are observed through the server log capture in
 * g_log. Handle is the line callback: it counts each delivered line and forwards it. Its false
 * return for quit makes FeedPipeBytes report that the client is finished.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "speech/pipe_protocol.h"
#include "speech/server_log.h"

namespace {

std::vector<std::string> g_log;
void Capture(const char* line) { g_log.emplace_back(line); }

// The counter also sees lines that log nothing, so the length test can tell whether a line reached
// the handler at all.
bool Handle(const std::string& line, void* count) {
  ++*static_cast<int*>(count);
  return HandlePipeCommand(line);
}

class PipeProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    SetServerLogCapture(&Capture);
    // Reset in both SetUp and TearDown, so the muted test cannot leak mute into later tests.
    SetHostMuted(false);
  }
  void TearDown() override {
    SetServerLogCapture(nullptr);
    SetHostMuted(false);
  }
};

struct FramingCase {
  const char* name;
  std::vector<std::string> writes;  // one entry per read from the pipe
  std::vector<std::string> log;
  // After a false, the test feeds no further writes, so text after quit is never handled.
  bool goes_on;  // false: a quit ended the client
};

TEST_F(PipeProtocolTest, BytesBecomeLinesAndCommands) {
  // 70006 bytes, beyond the 65536-byte limit named in the log line.
  const std::string overlong = "say 0 " + std::string(70000, 'x');
  // The case "flag byte is any byte" shows how say is parsed. The byte after "say " is the flag
  // and the next byte is skipped unread. So "say hello" takes 'h' as the flag, skips 'e' and
  // speaks "llo". A zero byte also cuts the text.
  const std::vector<FramingCase> cases = {
      {"split over two writes", {"say 0 Hel", "lo\n"}, {"Spoke: Hello"}, true},
      {"line feed only in the second write", {"say 0 a", "\n"}, {"Spoke: a"}, true},
      {"CR LF loses the CR", {"say 0 a\r\n"}, {"Spoke: a"}, true},
      {"CR CR LF keeps one", {"say 0 a\r\r\n"}, {"Spoke: a\r"}, true},
      {"CR split from its LF", {"say 0 a\r", "\n"}, {"Spoke: a"}, true},
      {"two lines in one write", {"say 0 one\nsay 1 two\n"}, {"Spoke: one", "Spoke (interrupt): two"}, true},
      {"quit stops handling", {"say 0 a\nquit\nsay 0 b\n", "say 0 c\n"}, {"Spoke: a", "quit"}, false},
      {"say with a flag only", {"say 1\n"}, {"unknown command: say 1"}, true},
      {"say and a space", {"say \n"}, {"unknown command: say "}, true},
      {"say with an empty text", {"say 0 \n"}, {}, true},
      {"flag byte is any byte", {"say hello\n"}, {"Spoke: llo"}, true},
      {"zero byte ends the text", {std::string("say 0 ab\0cd\n", 12)}, {"Spoke: ab"}, true},
      {"stop with a blank", {"stop \n"}, {"unknown command: stop "}, true},
      {"quit with a blank", {"quit \n"}, {"unknown command: quit "}, true},
      {"case matters", {"Say 0 a\nSTOP\n"}, {"unknown command: Say 0 a", "unknown command: STOP"}, true},
      {"empty lines", {"\n\r\n\n"}, {}, true},
      {"known lines without log", {"stop\nbraille dots\nbraille \nplay wall -0.50 1.00 0.80 0\n"}, {}, true},
      {"unfinished line waits", {"say 0 never"}, {}, true},
      {"overlong line dropped", {overlong + "\nsay 0 after\n"}, {"line longer than 65536 bytes dropped", "Spoke: after"}, true},
      {"overlong line over many writes",
       {overlong.substr(0, 30000), overlong.substr(30000, 30000), overlong.substr(60000), "\nsay 0 after\n"},
       {"line longer than 65536 bytes dropped", "Spoke: after"},
       true},
  };
  for (const FramingCase& c : cases) {
    g_log.clear();
    // A fresh buffer per case, so a held partial line cannot carry into the next case.
    PipeLineBuffer buffer;
    bool goes_on = true;
    int handled = 0;
    for (const std::string& w : c.writes) {
      if (!goes_on) break;
      goes_on = FeedPipeBytes(buffer, w.data(), w.size(), &Handle, &handled);
      // Even while an overlong line arrives across many writes, the buffer holds at most one byte
      // beyond the limit.
      EXPECT_LE(buffer.pending.size(), kMaxPipeLineBytes + 1) << c.name;
    }
    EXPECT_EQ(g_log, c.log) << c.name;
    EXPECT_EQ(goes_on, c.goes_on) << c.name;
  }
}

// The limit applies to the text before LF or CR LF. Exactly kMaxPipeLineBytes is kept with either
// ending, and one byte more is dropped.
TEST_F(PipeProtocolTest, LineLengthLimitCountsTheTextWithoutItsEnding) {
  struct Case {
    size_t length;
    const char* ending;
    bool kept;
  } cases[] = {
      {kMaxPipeLineBytes, "\n", true},
      {kMaxPipeLineBytes, "\r\n", true},
      {kMaxPipeLineBytes + 1, "\n", false},
      {kMaxPipeLineBytes + 1, "\r\n", false},
  };
  for (const Case& c : cases) {
    // "say 0 " is 6 bytes, so the text before the ending is exactly c.length bytes.
    std::string line = "say 0 " + std::string(c.length - 6, 'y') + c.ending;
    // Fed in pipe-sized reads, as the server does.
    PipeLineBuffer buffer;
    int handled = 0;
    for (size_t at = 0; at < line.size(); at += 4096)
      FeedPipeBytes(buffer, line.data() + at, std::min<size_t>(4096, line.size() - at), &Handle, &handled);
    EXPECT_EQ(handled, c.kept ? 1 : 0) << c.length << " " << (c.ending[0] == '\r' ? "CR LF" : "LF");
    // Whether a line is kept or dropped, a finished line leaves the buffer empty and out of
    // discarding mode.
    EXPECT_TRUE(buffer.pending.empty());
    EXPECT_FALSE(buffer.discarding);
  }
}

TEST_F(PipeProtocolTest, MutedHostLogsSayLinesAsMuted) {
  SetHostMuted(true);
  // Muting changes only say lines. play logs nothing either way, and every call returns true.
  for (const char* line : {"say 0 hello", "say 1 now", "play wall 0.00 1.00 1.00 0"}) EXPECT_TRUE(HandlePipeCommand(line));
  EXPECT_EQ(g_log, (std::vector<std::string>{"Muted: hello", "Muted (interrupt): now"}));
}

// The interrupt flag is true only for '1', so "say 2" is not an interrupt. Without the trailing
// space, "play" and "braille" are unknown and keep the whole line as text. An empty line is kNone.
TEST_F(PipeProtocolTest, CommandsCarryTheirArguments) {
  struct Case {
    std::string line;
    PipeCommandKind kind;
    bool interrupt;
    std::string text;
  } cases[] = {
      {"say 1 Hi there", PipeCommandKind::kSay, true, "Hi there"},
      {"say 0 Hi", PipeCommandKind::kSay, false, "Hi"},
      {"say 2 Hi", PipeCommandKind::kSay, false, "Hi"},
      {"say 0 ", PipeCommandKind::kSay, false, ""},
      {"braille ", PipeCommandKind::kBraille, false, ""},
      {"braille a b", PipeCommandKind::kBraille, false, "a b"},
      {std::string("braille a\0b", 11), PipeCommandKind::kBraille, false, "a"},
      {"play wall -0.50 1.00 0.80 0", PipeCommandKind::kPlay, false, "wall -0.50 1.00 0.80 0"},
      {"play ", PipeCommandKind::kPlay, false, ""},
      {"play", PipeCommandKind::kUnknown, false, "play"},
      {"braille", PipeCommandKind::kUnknown, false, "braille"},
      {"stop", PipeCommandKind::kStop, false, ""},
      {"quit", PipeCommandKind::kQuit, false, ""},
      {"", PipeCommandKind::kNone, false, ""},
  };
  for (const Case& c : cases) {
    const PipeCommand command = ParsePipeCommand(c.line);
    EXPECT_EQ(command.kind, c.kind) << c.line;
    EXPECT_EQ(command.interrupt, c.interrupt) << c.line;
    EXPECT_EQ(command.text, c.text) << c.line;
  }
}

}  // namespace
