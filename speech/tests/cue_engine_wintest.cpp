/*
 * Checks the sound cue engine against the shipped sounds: every cue loads, cues play at once or
 * after a delay, shutdown with pending timers leaves nothing behind, the engine restarts, and a
 * missing sounds folder drops cues. It also checks reading a hand-built WAV file. Server log lines
 * are routed into g_log through Capture so tests can count them. The fixture's TearDown shuts the
 * engine down and unhooks the capture, so each test starts with no voices or timers. Engine state
 * is read through the CueEngineState counts.
 */
#include "speech/cue_engine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/server_log.h"
#include "win/temp_folder.h"

namespace {

std::vector<std::string> g_log;
// Appends take this lock because log lines may arrive from the engine's timer threads as well as
// the test thread.
CRITICAL_SECTION g_log_lock;
void Capture(const char* line) {
  EnterCriticalSection(&g_log_lock);
  g_log.emplace_back(line);
  LeaveCriticalSection(&g_log_lock);
}

// Little-endian byte strings for building WAV headers: Le32(8000) is Le16(0x1F40) + Le16(0),
// giving the bytes 0x40 0x1F 0x00 0x00.
std::string Le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// Waits for the engine to reach a state (timer threads play delayed cues).
template <class Pred>
bool WaitFor(Pred pred) {
  // Polls 500 times at 10 ms, so it gives up after about five seconds and returns false.
  for (int i = 0; i < 500; ++i) {
    if (pred(CueEngineState())) return true;
    Sleep(10);
  }
  return false;
}

class CueEngineWinTest : public ::testing::Test {
 protected:
  // Runs once, before any SetUp can install Capture, so the lock exists before the first append.
  static void SetUpTestSuite() { InitializeCriticalSection(&g_log_lock); }
  void SetUp() override {
    g_log.clear();
    SetServerLogCapture(&Capture);
  }
  void TearDown() override {
    // Shutting down here still runs when a test fails, so delayed cues cannot fire into the next
    // test.
    ShutdownCueEngine();
    SetServerLogCapture(nullptr);
  }
  // The built host's folder holds the shipped sounds.
  void Start() {
    ASSERT_TRUE(InitCueEngine(ProgramFolder()));
    // Init must log exactly one line. Later checks that the size is still 1 therefore mean nothing
    // else was logged.
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "sound cues: 2 output channels");
  }
};

TEST_F(CueEngineWinTest, EveryShippedCueLoads) {
  Start();
  // Loading a cue logs nothing on success, which the final size check confirms.
  for (const char* name : kCueNames) {
    const CueWave* wave = FindOrLoadCue(name);
    ASSERT_NE(wave, nullptr) << name;
    EXPECT_GT(wave->data.size(), 1000u) << name;
  }
  EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(CueEngineWinTest, PlaysNowAndAfterADelayFromATimerThread) {
  Start();
  // The trailing 100 puts the cue on a timer, so right after the call it is pending and no voice
  // exists yet.
  ParsePlayCommand("door 1 1 1 100");
  EXPECT_EQ(CueEngineState().pending_delayed, 1u);
  EXPECT_EQ(CueEngineState().voices, 0u);
  EXPECT_TRUE(WaitFor([](const CueEngineCounts& c) { return c.pending_delayed == 0; }));
  EXPECT_EQ(CueEngineState().voices, 1u);  // nothing plays after it, so nothing reaped it
  // A trailing 0 plays at once on the calling thread.
  ParsePlayCommand("wall -1 1 1 0");
  EXPECT_GE(CueEngineState().voices, 1u);
  // Short cues finish; the next play reaps them.
  Sleep(1000);
  // After one second both earlier cues have ended. This play reaps them, leaving only its own
  // voice.
  ParsePlayCommand("fits 0");
  EXPECT_EQ(CueEngineState().voices, 1u);
  EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(CueEngineWinTest, ShutdownWithAPendingCueIsClean) {
  Start();
  // The 5000 ms cue is certainly still pending when shutdown runs, so shutdown must cancel live
  // timers.
  ParsePlayCommand("stairs 0 1 1 5000");
  ParsePlayCommand("room 0 1 1 1");
  ParsePlayCommand("person 0");
  ShutdownCueEngine();
  const CueEngineCounts after = CueEngineState();
  EXPECT_EQ(after.pending_delayed, 0u);
  EXPECT_EQ(after.voices, 0u);
  EXPECT_FALSE(after.audio);
  // The engine starts again in the same process.
  g_log.clear();
  Start();
  ParsePlayCommand("person 0");
  EXPECT_EQ(CueEngineState().voices, 1u);
}

TEST_F(CueEngineWinTest, MissingSoundsFolderDropsCuesWithOneLineEach) {
  TempFolder host;
  // Init succeeds without a sounds folder. Only cue loading fails.
  ASSERT_TRUE(InitCueEngine(host.path()));
  ParsePlayCommand("wall 0");
  ParsePlayCommand("wall 0");
  // The second "wall" adds no line: one init line plus a single failure line.
  ASSERT_EQ(g_log.size(), 2u);
  std::string path;
  // The path is narrowed one char at a time, which matches the log only for ASCII temp paths.
  for (wchar_t c : host.path()) path += static_cast<char>(c);
  EXPECT_EQ(g_log[1], "sound cue wall: no such file " + path + "\\sounds\\wall.wav");
  EXPECT_EQ(CueEngineState().voices, 0u);
  EXPECT_EQ(CueEngineState().cached, 0u) << "only names whose file exists are kept";
}

TEST(CueWavFileTest, ReadsLargeFilesWholeAndRefusesMissingOnes) {
  TempFolder folder;
  // 150001 bytes spans several read chunks. The odd length forces a pad byte after the data chunk.
  const std::string samples(150001, '\x22');  // several read chunks; odd, so padded
  // fmt fields in order: format 1, 1 channel, 8000 Hz, 8000 bytes per second, block align 1, 8
  // bits.
  const std::string fmt = Le16(1) + Le16(1) + Le32(8000) + Le32(8000) + Le16(1) + Le16(8);
  // A 3-byte LIST chunk plus its pad byte comes before fmt, so the reader must skip unknown chunks
  // and their padding.
  const std::string chunks = "LIST" + Le32(3) + "abc" + std::string(1, '\0') + "fmt " + Le32(16) + fmt + "data" +
                             Le32(static_cast<uint32_t>(samples.size())) + samples + std::string(1, '\0');
  // The RIFF size counts the chunks plus the 4 bytes of "WAVE".
  folder.Write(L"big.wav", "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks);
  CueWave wave;
  ASSERT_TRUE(ReadWavFile(folder.File(L"big.wav"), &wave));
  EXPECT_EQ(wave.data, samples);
  EXPECT_EQ(wave.format.sample_rate, 8000u);
  CueWave none;
  EXPECT_FALSE(ReadWavFile(folder.File(L"absent.wav"), &none));
}

}  // namespace
