/*
 * Tests the sound cue engine against a fake platform: argument scanning, the pan matrix and the
 * WAV chunk walk as plain functions, then whole play lines through ParsePlayCommand with the
 * engine started on a fake host folder. WAV files are built byte by byte in little-endian form and
 * placed in the fake's file table under <host>\sounds\<name>.wav. Log lines are captured without
 * their time prefix so tests compare them exactly. Each fixture test resets the fake and the
 * capture first and shuts the engine down after, so no cache, voice or timer carries over.
 */
#include "speech/cue_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "speech/native/cue_platform_fake.h"
#include "speech/server_log.h"

namespace {

// Filled by Capture, which the log calls with each finished line.
std::vector<std::string> g_log;
void Capture(const char* line) { g_log.emplace_back(line); }

// Little-endian bytes: Le16(0x1234) gives 0x34 then 0x12, and Le32 writes its low half first.
std::string Le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A chunk with its pad byte when the size is odd; size_field overrides the size written.
std::string Chunk(const std::string& id, const std::string& body, int64_t size_field = -1) {
  // An explicit size_field lets a header claim more than follows, as the past-the-end case does
  // with 4000 over a 4-byte body.
  std::string c = id + Le32(size_field < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(size_field)) + body;
  // The pad is not counted in the size field: a 3-byte body makes 12 bytes in all, 8 of header, 3
  // of body and 1 pad.
  if (body.size() % 2 == 1) c += '\0';
  return c;
}
std::string Fmt(uint16_t tag = 1, uint16_t channels = 1, uint32_t rate = 22050, uint16_t bits = 16) {
  // Block align is bytes per frame: mono 16-bit gives 2, stereo 16-bit gives 4, so the byte rate
  // of 44100 Hz stereo is 176400.
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return Chunk("fmt ", Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits));
}
// The RIFF size counts the four WAVE bytes and every chunk after them, not the first 8 bytes.
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks; }
// A 22050 Hz mono 16-bit file with 8 data bytes, four frames.
std::string MonoWav() { return Riff(Fmt() + Chunk("data", std::string(8, '\x10'))); }

const std::wstring kHost = L"C:\\host";
// Widens each byte to one wide character; the names used here are all ASCII.
std::wstring SoundPath(const std::string& name) { return kHost + L"\\sounds\\" + std::wstring(name.begin(), name.end()) + L".wav"; }

class CueEngineTest : public ::testing::Test {
 protected:
  // Only wall has a file by default; tests add others before Start.
  void SetUp() override {
    ResetFakeCues();
    g_log.clear();
    SetServerLogCapture(&Capture);
    FakeCues().files[SoundPath("wall")] = MonoWav();
  }
  // The engine is shut down while the fake still holds its voices and timers; the fake is reset
  // only after.
  void TearDown() override {
    ShutdownCueEngine();
    SetServerLogCapture(nullptr);
    ResetFakeCues();
  }
  // An ASSERT in a helper leaves only the helper, so a test calling Start goes on even when the
  // start fails.
  void Start() { ASSERT_TRUE(InitCueEngine(kHost)); }
  // Null when nothing plays; otherwise the last entry of the fake's playing list.
  CueVoice* LastVoice() { return FakeCues().playing.empty() ? nullptr : FakeCues().playing.back(); }
};

TEST(CueScanTest, FieldsDefaultsAndRejectedNames) {
  // Seventy characters: the scan keeps the first 63 as the name.
  const std::string long_name(70, 'a');
  struct Case {
    std::string args;
    bool accepted;
    std::string name;
    float pan, pitch, volume;
    int delay;
  } cases[] = {
      {"wall -1 1 1 0", true, "wall", -1, 1, 1, 0},
      {"wall 0", true, "wall", 0, 1, 1, 0},
      {"door 0.25 1.5 0.5 250", true, "door", 0.25f, 1.5f, 0.5f, 250},
      {"  \twall\t 0.5  2 ", true, "wall", 0.5f, 2, 1, 0},
      // scanning stops at the first field that does not parse
      {"wall 0.5 x 0.3 100", true, "wall", 0.5f, 1, 1, 0},
      {"wall -5 0.1 7 -5", true, "wall", -5, 0.1f, 7, 0},
      {"wall nan inf -inf 30", true, "wall", 0, 1, 1, 30},
      {"wall 1e40 1 1", true, "wall", 0, 1, 1, 0},
      {"wall 0 1 1 99999999999", true, "wall", 0, 1, 1, kMaxCueDelayMs},
      {"Floor_Wood9", true, "Floor_Wood9", 0, 1, 1, 0},
      // the tail of a long name is still in the way of the pan
      {long_name + " 0.5", true, std::string(63, 'a'), 0, 1, 1, 0},
      {"", false, "", 0, 1, 1, 0},
      {"   ", false, "", 0, 1, 1, 0},
      {"wall-left 0", false, "", 0, 1, 1, 0},
      {"wall.wav", false, "", 0, 1, 1, 0},
      {"w\xc3\xa4ll", false, "", 0, 1, 1, 0},
  };
  // Scanned values stay raw except the delay: pan -5 and volume 7 come back as given, while
  // clamping appears only in the played voice. Non-finite fields fall back to their defaults
  // without ending the scan, so "nan inf -inf 30" still yields delay 30. 1e40 overflows a float,
  // so that field does not parse and pitch and volume keep their defaults. Delay -5 yields 0, and
  // 99999999999 yields kMaxCueDelayMs.
  for (const Case& c : cases) {
    PlayArgs args;
    ASSERT_EQ(ScanPlayArgs(c.args, &args), c.accepted) << c.args;
    if (!c.accepted) continue;
    EXPECT_EQ(args.name, c.name) << c.args;
    EXPECT_FLOAT_EQ(args.pan, c.pan) << c.args;
    EXPECT_FLOAT_EQ(args.pitch, c.pitch) << c.args;
    EXPECT_FLOAT_EQ(args.volume, c.volume) << c.args;
    EXPECT_EQ(args.delay_ms, c.delay) << c.args;
  }
}

TEST(CuePanTest, MatrixPerPanAndChannelLayout) {
  // One over the square root of two, the equal gain each side gets at centre.
  const float h = 0.70710677f;
  struct Case {
    float pan;
    uint32_t sources, outputs;
    std::vector<float> matrix;  // [output * sources + source]
  } cases[] = {
      {-1, 1, 2, {1, 0}},
      {0, 1, 2, {h, h}},
      {1, 1, 2, {0, 1}},
      {-7, 1, 2, {1, 0}},
      {0.5f, 1, 2, {std::cos(1.5f * 0.7853982f), std::sin(1.5f * 0.7853982f)}},
      {-1, 2, 2, {1, 1, 0, 0}},
      {1, 2, 2, {0, 0, 1, 1}},
      // surround outputs past the first two stay silent
      {-1, 1, 6, {1, 0, 0, 0, 0, 0}},
      // a mono device gets everything at full gain
      {-1, 1, 1, {1}},
      {1, 2, 1, {1, 1}},
  };
  // Expected gains follow the angle (pan + 1) * pi/4, left = cos and right = sin: pan -1 gives (1,
  // 0), pan 0 gives (h, h), pan 0.5 gives cos and sin of 1.5 * pi/4. Pan -7 gets the gains of -1,
  // so the pan is clamped. Two sources both feed the chosen side; the matrix lists every source of
  // output 0, then output 1.
  for (const Case& c : cases) {
    const std::vector<float> m = CuePanMatrix(c.pan, c.sources, c.outputs);
    ASSERT_EQ(m.size(), c.matrix.size()) << c.pan;
    for (size_t i = 0; i < m.size(); ++i) EXPECT_NEAR(m[i], c.matrix[i], 1e-6) << "pan " << c.pan << " at " << i;
  }
}

TEST(CueWavTest, ChunkWalk) {
  const std::string samples = "\x01\x02\x03\x04";
  struct Case {
    const char* what;
    std::string file;
    bool usable;
    std::string data;
  } cases[] = {
      {"list chunk before fmt, odd chunk before data",
       Riff(Chunk("LIST", std::string(10, 'L')) + Fmt() + Chunk("junk", "abc") + Chunk("data", samples)), true, samples},
      {"data before fmt", Riff(Chunk("data", samples) + Fmt()), true, samples},
      {"odd data chunk then another chunk: torn frame dropped",
       Riff(Fmt() + Chunk("data", "\x01\x02\x03") + Chunk("cue ", "1234")), true, "\x01\x02"},
      {"data size past the end is cut", Riff(Fmt() + Chunk("data", samples, 4000)), true, samples},
      {"later data replaces earlier", Riff(Fmt() + Chunk("data", "zzzz") + Chunk("data", samples)), true, samples},
      {"later fmt replaces earlier", Riff(Fmt(3, 1, 22050, 32) + Fmt() + Chunk("data", samples)), true, samples},
      {"stereo 8-bit", Riff(Fmt(1, 2, 8000, 8) + Chunk("data", samples)), true, samples},
      {"float samples are not PCM", Riff(Fmt(3, 1, 22050, 32) + Chunk("data", samples)), false, ""},
      {"PCM replaced by a later float fmt", Riff(Fmt() + Fmt(3, 1, 22050, 32) + Chunk("data", samples)), false, ""},
      {"short fmt is skipped", Riff(Chunk("fmt ", std::string(14, '\x01')) + Chunk("data", samples)), false, ""},
      {"no data chunk", Riff(Fmt()), false, ""},
      {"empty data", Riff(Fmt() + Chunk("data", "")), false, ""},
      {"no channels", Riff(Fmt(1, 0, 22050, 16) + Chunk("data", samples)), false, ""},
      {"odd sample size", Riff(Fmt(1, 1, 22050, 12) + Chunk("data", samples)), false, ""},
      {"not RIFF", "RIFX" + MonoWav().substr(4), false, ""},
      {"not WAVE", MonoWav().substr(0, 8) + "AVI " + MonoWav().substr(12), false, ""},
      {"shorter than 20 bytes", MonoWav().substr(0, 19), false, ""},
      {"chunk header cut off", Riff(Fmt() + "dat"), false, ""},
  };
  // Unknown chunks such as LIST and junk are stepped over by size plus pad, so data may come
  // before fmt. A 3-byte data chunk with 2-byte frames keeps 2 bytes. A size field of 4000 with 4
  // bytes left is cut to the 4 present. When fmt or data repeats, the later one wins, so PCM
  // followed by a float fmt is rejected.
  for (const Case& c : cases) {
    CueWave wave;
    // Rejections besides format: a header other than RIFF and WAVE, fewer than 20 bytes, a 14-byte
    // fmt body that is skipped and leaves no format, no or empty data, zero channels, and 12-bit
    // samples.
    EXPECT_EQ(ParseWavBytes(c.file, &wave), c.usable) << c.what;
    if (c.usable) {
      EXPECT_EQ(wave.data, c.data) << c.what;
    }
  }
  CueWave wave;
  // Reads each fmt field back for stereo 16-bit 44100 Hz: block align 4, byte rate 44100 * 4, no
  // extra bytes for plain PCM.
  ASSERT_TRUE(ParseWavBytes(Riff(Chunk("LIST", "x") + Fmt(1, 2, 44100, 16) + Chunk("data", samples)), &wave));
  EXPECT_EQ(wave.format.format_tag, 1);
  EXPECT_EQ(wave.format.channels, 2);
  EXPECT_EQ(wave.format.sample_rate, 44100u);
  EXPECT_EQ(wave.format.avg_bytes_per_sec, 44100u * 4);
  EXPECT_EQ(wave.format.block_align, 4);
  EXPECT_EQ(wave.format.bits_per_sample, 16);
  EXPECT_EQ(wave.format.extra_size, 0);
}

TEST_F(CueEngineTest, PlayLinesSetPanPitchAndVolumeWithClamps) {
  Start();
  // Starting logs one line, the fake device's two output channels.
  EXPECT_EQ(g_log, std::vector<std::string>{"sound cues: 2 output channels"});
  const float h = 0.70710677f;
  struct Case {
    std::string args;
    float left, right, ratio, volume;
  } cases[] = {
      {"wall -1 1 1 0", 1, 0, 1, 1},
      {"wall 0", h, h, 1, 1},
      {"wall 5 3 -2", 0, 1, 2, 0},
      {"wall -5 0.1 7", 1, 0, 0.5f, 1},
      {"wall 0.3 0.75 0.25 -5", std::cos(1.3f * 0.7853982f), std::sin(1.3f * 0.7853982f), 0.75f, 0.25f},
      {"wall nan nan nan", h, h, 1, 1},
  };
  // Playing clamps what scanning kept raw: pan 5 plays fully right, pitch 3 becomes a frequency
  // ratio of 2 and 0.1 becomes 0.5, volume -2 becomes 0 and 7 becomes 1. Delay -5 still plays at
  // once. Pan 0.3 uses the angle 1.3 * pi/4, and NaN fields play centred at ratio 1 and volume 1.
  for (const Case& c : cases) {
    const int before = FakeCues().voices_started;
    ParsePlayCommand(c.args);
    ASSERT_EQ(FakeCues().voices_started, before + 1) << c.args;
    const CueVoice* v = LastVoice();
    ASSERT_EQ(v->matrix.size(), 2u);
    EXPECT_NEAR(v->matrix[0], c.left, 1e-6) << c.args;
    EXPECT_NEAR(v->matrix[1], c.right, 1e-6) << c.args;
    EXPECT_FLOAT_EQ(v->frequency_ratio, c.ratio) << c.args;
    EXPECT_FLOAT_EQ(v->volume, c.volume) << c.args;
    EXPECT_EQ(v->output_channels, 2u);
  }
  // every voice plays from the one cached buffer, read once
  EXPECT_EQ(FakeCues().file_reads, 1);
  EXPECT_EQ(FakeCues().playing.front()->data, FakeCues().playing.back()->data);
}

TEST_F(CueEngineTest, MalformedNamesAreIgnoredAndLongNamesCut) {
  const std::string cut(63, 'n');
  FakeCues().files[SoundPath(cut)] = MonoWav();
  Start();
  // Names with a hyphen or dot, and empty or blank arguments, are rejected before any file lookup
  // and log nothing.
  for (const char* args : {"wall-1 0", "wall.wav 0", "", "  "}) ParsePlayCommand(args);
  EXPECT_EQ(FakeCues().file_reads, 0);
  EXPECT_EQ(FakeCues().voices_started, 0);
  // Cut to 63 n's, the name registered above, so it plays.
  ParsePlayCommand(std::string(70, 'n') + " -1");
  EXPECT_EQ(FakeCues().voices_started, 1);
  EXPECT_EQ(g_log.size(), 1u);  // only the start-up line
}

TEST_F(CueEngineTest, UnreadableCueIsLoggedOnceAndNeverRetried) {
  // The file exists but holds float samples, which are not usable PCM.
  FakeCues().files[SoundPath("door")] = Riff(Fmt(3, 1, 22050, 32) + Chunk("data", "abcd"));
  Start();
  // Drops the start-up line so only cue lines are compared.
  g_log.clear();
  for (int i = 0; i < 3; ++i) {
    ParsePlayCommand("door 0");
    ParsePlayCommand("nosuch 0");
  }
  // Three attempts of each name still give one line per name.
  EXPECT_EQ(g_log, (std::vector<std::string>{"sound cue door: cannot read C:\\host\\sounds\\door.wav",
                                             "sound cue nosuch: no such file C:\\host\\sounds\\nosuch.wav"}));
  // door's file is read once across three lines; nosuch adds no read.
  EXPECT_EQ(FakeCues().file_reads, 1);
  EXPECT_EQ(FakeCues().voices_started, 0);
  // door stays unavailable through FindOrLoadCue as well, while wall loads with its 8 data bytes.
  EXPECT_EQ(FindOrLoadCue("door"), nullptr);
  ASSERT_NE(FindOrLoadCue("wall"), nullptr);
  EXPECT_EQ(FindOrLoadCue("wall")->data.size(), 8u);
}

// A client asking for made-up names or flooding delayed cues must not make the
// host grow without bound.
TEST_F(CueEngineTest, MadeUpNamesAreNotCachedAndTheirLogLinesAreCapped) {
  Start();
  g_log.clear();
  // One hundred distinct names without files, then a repeat of the first.
  for (int i = 0; i < 100; ++i) ParsePlayCommand("made_up_" + std::to_string(i) + " 0");
  ParsePlayCommand("made_up_0 0");
  // No made-up name enters the cache, and their log lines stop at kMaxMissingCuesLogged.
  EXPECT_EQ(CueEngineState().cached, 0u);
  EXPECT_EQ(FakeCues().file_reads, 0);
  EXPECT_EQ(g_log.size(), kMaxMissingCuesLogged);
  EXPECT_EQ(g_log.front(), "sound cue made_up_0: no such file C:\\host\\sounds\\made_up_0.wav");
  // After the cap, a name with a file is still cached and played.
  ParsePlayCommand("wall 0");
  EXPECT_EQ(CueEngineState().cached, 1u) << "a name whose file exists";
  EXPECT_EQ(FakeCues().voices_started, 1);
}

TEST_F(CueEngineTest, DelayedCuesBeyondTheCapAreDroppedWithOneLine) {
  Start();
  g_log.clear();
  // Each line asks for a 500 ms delay, so each accepted one holds a timer.
  for (size_t i = 0; i < kMaxPendingCues + 10; ++i) ParsePlayCommand("wall 0 1 1 500");
  EXPECT_EQ(CueEngineState().pending_delayed, kMaxPendingCues);
  EXPECT_EQ(FakeCues().timers.size(), kMaxPendingCues);
  // Ten overflowing lines produce one log line, not ten.
  EXPECT_EQ(g_log, std::vector<std::string>{"sound cue wall: 64 delayed cues wait already; dropped"});
  // One fires: room for exactly one more; the next overflow is logged again.
  DelayedCueTimer(FakeCues().timers[0]);
  ParsePlayCommand("wall 0 1 1 500");
  ParsePlayCommand("wall 0 1 1 500");
  // The freed slot is taken by the first of the two lines, leaving pending at the cap again.
  EXPECT_EQ(CueEngineState().pending_delayed, kMaxPendingCues);
  EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(CueEngineTest, ThirtyThirdVoiceIsDroppedUntilOthersFinish) {
  Start();
  // The 33rd line is dropped: started and live voices both stop at 32.
  for (int i = 0; i < 33; ++i) ParsePlayCommand("wall 0");
  EXPECT_EQ(FakeCues().voices_started, 32);
  EXPECT_EQ(CueEngineState().voices, 32u);
  // one finished voice makes room for exactly one more
  FakeCues().playing[5]->finished = true;
  ParsePlayCommand("wall 0");
  // The first line reaps voice 5 and takes its place; the second finds 32 voices again and is
  // dropped.
  ParsePlayCommand("wall 0");
  EXPECT_EQ(FakeCues().voices_started, 33);
  EXPECT_EQ(FakeCues().voices_destroyed, 1);
  for (CueVoice* v : FakeCues().playing) v->finished = true;
  // All 32 are finished, so this play reaps every one: 1 earlier plus 32 makes 33 destroyed,
  // leaving only the new voice.
  ParsePlayCommand("wall 0");
  EXPECT_EQ(FakeCues().voices_destroyed, 33);
  EXPECT_EQ(CueEngineState().voices, 1u);
}

TEST_F(CueEngineTest, WithoutAudioEveryCueIsDropped) {
  FakeCues().audio_available = false;
  EXPECT_FALSE(InitCueEngine(kHost));
  // After a failed init neither an immediate nor a delayed cue reads a file or starts a timer.
  ParsePlayCommand("wall 0");
  ParsePlayCommand("wall 0 1 1 250");
  EXPECT_EQ(FakeCues().voices_started, 0);
  EXPECT_TRUE(FakeCues().timers.empty());
  EXPECT_EQ(FakeCues().file_reads, 0);
}

TEST_F(CueEngineTest, DelayedCuePlaysFromItsTimerAndDeletesIt) {
  Start();
  ParsePlayCommand("wall -1 1 1 250");
  ASSERT_EQ(FakeCues().timers.size(), 1u);
  EXPECT_EQ(FakeCues().voices_started, 0);
  // The fake records each timer by its DelayedCue, which keeps the scanned name and pan until it
  // fires.
  DelayedCue* cue = FakeCues().timers[0];
  EXPECT_EQ(cue->name, "wall");
  EXPECT_FLOAT_EQ(cue->pan, -1);
  void* handle = cue->timer;
  // Runs the timer callback by hand, as the platform timer would when it fires.
  DelayedCueTimer(cue);
  EXPECT_EQ(FakeCues().voices_started, 1);
  EXPECT_NEAR(LastVoice()->matrix[0], 1, 1e-6);
  ASSERT_EQ(FakeCues().timers_ended.size(), 1u);
  // The callback ends its own timer with the flag false and frees its pending slot.
  EXPECT_EQ(FakeCues().timers_ended[0], std::make_pair(handle, false));
  EXPECT_EQ(CueEngineState().pending_delayed, 0u);
}

TEST_F(CueEngineTest, TimerThatCannotBeCreatedDropsTheCue) {
  Start();
  FakeCues().timers_available = false;
  // With no timer available, the delayed cue is dropped, not played at once.
  ParsePlayCommand("wall 0 1 1 250");
  EXPECT_EQ(CueEngineState().pending_delayed, 0u);
  EXPECT_EQ(FakeCues().voices_started, 0);
}

TEST_F(CueEngineTest, ShutdownCancelsPendingCuesAndWaitsForFiringOnes) {
  Start();
  // One long and one short delay pending, plus one voice started now.
  ParsePlayCommand("wall 0 1 1 5000");
  ParsePlayCommand("wall 0 1 1 20");
  ParsePlayCommand("wall 0");
  ASSERT_EQ(CueEngineState().pending_delayed, 2u);
  // A callback that fires while teardown waits for it finds its cue taken and plays nothing.
  FakeCues().during_wait = [](void* timer) { DelayedCueTimer(static_cast<DelayedCue*>(timer)); };
  ShutdownCueEngine();
  ASSERT_EQ(FakeCues().timers_ended.size(), 2u);
  // Teardown ends both pending timers with the flag true, unlike the false of a timer ending
  // itself.
  for (const auto& ended : FakeCues().timers_ended) EXPECT_TRUE(ended.second);
  // Only the immediate voice ever started; teardown destroyed it and closed audio.
  EXPECT_EQ(FakeCues().voices_started, 1);
  EXPECT_EQ(FakeCues().voices_destroyed, 1);
  EXPECT_FALSE(FakeCues().audio_open);
  const CueEngineCounts after = CueEngineState();
  EXPECT_EQ(after.pending_delayed, 0u);
  EXPECT_EQ(after.voices, 0u);
  EXPECT_FALSE(after.audio);
  // Lines after teardown play nothing and start no timer.
  ParsePlayCommand("wall 0 1 1 100");
  ParsePlayCommand("wall 0");
  // Still two timers and one voice: lines after teardown add neither.
  EXPECT_EQ(FakeCues().timers.size(), 2u);
  EXPECT_EQ(FakeCues().voices_started, 1);
}

}  // namespace
