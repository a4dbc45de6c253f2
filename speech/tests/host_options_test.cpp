/*
 * Checks that ParseHostOptions turns argument lists into mute flag, game pid, pipe name and error,
 * and that Utf8FromWide encodes wide text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/host_options.h"
#include "speech/utf8_text.h"

namespace {

// These cases show the rules. Without a pid the pid is 0 and the pipe name comes from it. An empty
// --pipe value falls back to that name. "12ab" keeps its leading digits as 12, and "abc" gives 0.
// Flags must match exactly, and extras are ignored. In "--pid --mute" the flag is taken as the pid
// value, so mute stays off. None of these set an error.
TEST(HostOptions, CommandLineGivesPidPipeAndMute) {
  struct Case {
    std::vector<std::wstring> args;
    bool muted;
    uint32_t pid;
    std::wstring pipe;
  } cases[] = {
      {{}, false, 0, L"\\\\.\\pipe\\KestruneSpeech-0"},
      {{L"--pid", L"1234", L"--mute"}, true, 1234, L"\\\\.\\pipe\\KestruneSpeech-1234"},
      {{L"--pid", L"1234", L"--pipe"}, false, 1234, L"\\\\.\\pipe\\KestruneSpeech-1234"},
      {{L"--pipe", L"\\\\.\\pipe\\other", L"--pid", L"7"}, false, 7, L"\\\\.\\pipe\\other"},
      {{L"--pipe", L"", L"--pid", L"7"}, false, 7, L"\\\\.\\pipe\\KestruneSpeech-7"},
      {{L"--pid", L"12ab"}, false, 12, L"\\\\.\\pipe\\KestruneSpeech-12"},
      {{L"--pid", L"abc"}, false, 0, L"\\\\.\\pipe\\KestruneSpeech-0"},
      {{L"--pid"}, false, 0, L"\\\\.\\pipe\\KestruneSpeech-0"},
      {{L"--PID", L"5", L"-mute", L"extra"}, false, 0, L"\\\\.\\pipe\\KestruneSpeech-0"},
      {{L"--pid", L"--mute"}, false, 0, L"\\\\.\\pipe\\KestruneSpeech-0"},
  };
  for (const Case& c : cases) {
    const HostOptions options = ParseHostOptions(c.args);
    std::wstring joined;
    for (const auto& a : c.args) joined += a + L" ";
    const std::string label(joined.begin(), joined.end());
    EXPECT_EQ(options.muted, c.muted) << label;
    EXPECT_EQ(options.game_pid, c.pid) << label;
    EXPECT_EQ(options.pipe_name, c.pipe) << label;
    EXPECT_EQ(options.error, "") << label;
  }
}

// Leading zeros and trailing junk are accepted. "0004294967295x" yields the largest 32-bit value.
TEST(HostOptions, APidBeyond32BitsIsRefusedNotWrapped) {
  struct Case {
    std::wstring pid;
    bool refused;
    uint32_t value;
  } cases[] = {
      {L"4294967295", false, 4294967295u},
      {L"4294967296", true, 0},  // would wrap to 0: no game to follow
      {L"4294968530", true, 0},  // would wrap to 1234
      {L"99999999999999999999999", true, 0},
      {L"0004294967295x", false, 4294967295u},
  };
  // A refused pid still leaves game_pid at 0 as well as setting the error.
  for (const Case& c : cases) {
    const HostOptions options = ParseHostOptions({L"--pid", c.pid});
    const std::string label(c.pid.begin(), c.pid.end());
    EXPECT_EQ(!options.error.empty(), c.refused) << label;
    EXPECT_EQ(options.game_pid, c.value) << label;
  }
}

TEST(Utf8FromWide, PairsAndLoneSurrogates) {
  EXPECT_EQ(Utf8FromWide(L"pipe-1"), "pipe-1");
  EXPECT_EQ(Utf8FromWide(L"\u00e9\u4e2d"), "\xc3\xa9\xe4\xb8\xad");
  // A lone high surrogate becomes U+FFFD, encoded as EF BF BD.
  EXPECT_EQ(Utf8FromWide(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd");
}

}  // namespace
