/*
 * Exercises the speech client's producers against a fake writer that records each line as sent and
 * counts its wake-ups, with LogCapture collecting the log. host_ lets a test switch development
 * mode on, which logs cues. TearDown releases a held writer before it clears, so that no queued
 * line carries over into the next test. The cases cover say-line cleaning, cue formatting and name
 * checks, a stuck queue lock, the 127-byte cut, the queue bound and its drop report, one wake-up
 * per burst, and removal by id.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "mod/core/speech/speech_client.h"
#include "native/fake_speech_writer.h"

namespace {

class SpeechClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearFakeSpeech();
  }
  void TearDown() override {
    HoldFakeSpeechWriter(false);
    ClearFakeSpeech();
  }
  CapturedHost host_;
};

TEST_F(SpeechClientTest, SpeakSendsOneCleanedSayLineAndLogsIt) {
  struct Case {
    std::string text;
    bool interrupt;
    std::vector<std::string> sent;
    // Each case gives the lines expected on the pipe and the log lines; a text that cleans to
    // nothing sends and logs nothing.
    std::vector<std::string> log;
  } cases[] = {
      {"Hello", false, {"say 0 Hello\n"}, {"Spoke: Hello"}},
      {"Hello", true, {"say 1 Hello\n"}, {"Spoke: Hello"}},
      {"Hello,\r\nworld", false, {"say 0 Hello, world\n"}, {"Spoke: Hello, world"}},
      {"two\nlines", false, {"say 0 two. lines\n"}, {"Spoke: two. lines"}},
      {"  spaced \t out ", false, {"say 0 spaced out\n"}, {"Spoke: spaced out"}},
      {"", false, {}, {}},
      {"\r\n\n\r", true, {}, {}},
      {" \t ", false, {}, {}},
  };
  for (const Case& c : cases) {
    ClearFakeSpeech();
    LogCapture::Clear();
    Speak(c.text, c.interrupt);
    EXPECT_EQ(FakeSentSpeechLines(), c.sent) << c.text;
    EXPECT_EQ(LogCapture::Snapshot(), c.log) << c.text;
  }
}

TEST_F(SpeechClientTest, CueAndStopLines) {
  struct Case {
    const char* name;
    float pan, pitch, volume;
    int32_t delay;
    // The values are formatted with %.2f and sent unclamped: pan 0.004 becomes 0.00, and delay -1
    // goes out as -1.
    std::string sent;
  } cases[] = {
      {"wall", -0.5f, 1.0f, 0.8f, 0, "play wall -0.50 1.00 0.80 0\n"},
      {"door_open", 1.0f, 0.5f, 0.0f, 250, "play door_open 1.00 0.50 0.00 250\n"},
      {"step2", 0.004f, 2.0f, 1.0f, -1, "play step2 0.00 2.00 1.00 -1\n"},
  };
  for (const Case& c : cases) {
    ClearFakeSpeech();
    SendCueLine(c.name, c.pan, c.pitch, c.volume, c.delay);
    EXPECT_EQ(FakeSentSpeechLines(), std::vector<std::string>{c.sent}) << c.name;
  }
  ClearFakeSpeech();
  SendCueLine(CueRequest{"wall", -0.5f, 1.0f, 0.8f, 0});
  SendStopLine();
  EXPECT_EQ(FakeSentSpeechLines(), (std::vector<std::string>{"play wall -0.50 1.00 0.80 0\n", "stop\n"}));
  // Cues are not logged outside development mode.
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

TEST_F(SpeechClientTest, CueNamesOtherThanLettersDigitsAndUnderscoreAreDropped) {
  // Each name holds at least one byte other than letters, digits and '_', or is empty, so
  // IsCueName refuses it.
  for (const char* name : {"door\nquit", "door\r", "wall 0 0 0 0\nsay 1 hi", "caf\xC3\xA9", "a-b", "", " wall"}) {
    ClearFakeSpeech();
    LogCapture::Clear();
    SendCueLine(CueRequest{name, 0, 1, 1, 0});
    EXPECT_TRUE(FakeSentSpeechLines().empty()) << name;
    EXPECT_EQ(LogCapture::Snapshot(),
              std::vector<std::string>{"speech: cue name refused: only letters, digits and '_' are sent"})
        << name;
  }
  // IsCueName returns false for null, so nothing is queued.
  SendCueLine(nullptr, 0, 1, 1, 0);
  EXPECT_TRUE(FakeSentSpeechLines().empty());
}

// A fault that left the queue's lock held must not hang the UI thread.
TEST_F(SpeechClientTest, AStuckQueueLockCostsALineNotTheThread) {
  std::mutex started_lock;
  std::condition_variable started;
  bool held = false, release = false;
  // The holder thread takes the queue lock and keeps it until release, standing in for a fault
  // that left the lock held.
  std::thread holder([&] {
    std::unique_lock<std::timed_mutex> stuck(SpeechQueueLock());
    std::unique_lock<std::mutex> wait(started_lock);
    held = true;
    started.notify_all();
    started.wait(wait, [&] { return release; });
  });
  {
    std::unique_lock<std::mutex> wait(started_lock);
    // This waits until the lock is surely held, so Speak cannot find it free.
    started.wait(wait, [&] { return held; });
  }
  LogCapture::Clear();
  const auto start = std::chrono::steady_clock::now();
  // HoldQueue's try-lock fails, it waits 500 ms, logs, and the line is dropped. The bounds of 400
  // ms and 2 s allow for timer slack.
  Speak("lost", false);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_GE(waited, std::chrono::milliseconds(400));
  EXPECT_TRUE(LogCapture::Has("speech: queue lock not free after 500 ms; a line skipped"));
  {
    std::lock_guard<std::mutex> wait(started_lock);
    release = true;
  }
  started.notify_all();
  holder.join();
  // Once the lock is free again, lines pass as before.
  Speak("kept", false);
  EXPECT_EQ(FakeSentSpeechLines(), std::vector<std::string>{"say 0 kept\n"});
}

TEST_F(SpeechClientTest, CueLineIsCutTo127BytesAndLoggedInDevelopment) {
  host_.SetDevelopment(true);
  const std::string name(200, 'n');
  // snprintf writes at most 127 characters into the 128 bytes: "play " and 122 of the n's. The
  // line feed then follows at index 127.
  SendCueLine(name.c_str(), 0, 1, 1, 0);
  ASSERT_EQ(FakeSentSpeechLines().size(), 1u);
  const std::string expected = ("play " + name).substr(0, 127);
  EXPECT_EQ(FakeSentSpeechLines()[0], expected + "\n");
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{"Cue: " + expected});
}

TEST_F(SpeechClientTest, QueueKeepsThe201NewestWhileNothingIsSent) {
  HoldFakeSpeechWriter(true);
  for (int i = 0; i < 250; ++i) QueueSpeechLine("line " + std::to_string(i) + "\n");
  const std::vector<std::string> waiting = WaitingSpeechLines();
  ASSERT_EQ(waiting.size(), kSpeechQueueBound + 1);
  for (size_t i = 0; i < waiting.size(); ++i) EXPECT_EQ(waiting[i], "line " + std::to_string(49 + i) + "\n");
  // Drops are counted while the writer is held, not logged.
  EXPECT_TRUE(LogCapture::Snapshot().empty());
  HoldFakeSpeechWriter(false);
  EXPECT_EQ(FakeSentSpeechLines().size(), kSpeechQueueBound + 1);
  EXPECT_TRUE(WaitingSpeechLines().empty());
  // The lost lines are told once, by the writer, when it sends again.
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{"speech: 49 lines dropped while the queue was full"});
}

// A wake-up is a system call: a burst pays it once, when the queue was empty.
TEST_F(SpeechClientTest, ABurstWakesTheWriterOnceAndKeepsItsOrder) {
  host_.SetDevelopment(true);  // cues are logged too
  HoldFakeSpeechWriter(true);  // the writer is busy with an earlier line
  std::vector<std::string> expected;
  std::vector<std::string> logged;
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 3) {
      case 0:
        Speak("line " + n, false);
        expected.push_back("say 0 line " + n + "\n");
        logged.push_back("Spoke: line " + n);
        break;
      case 1:
        SendCueLine("step", 0, 1, 1, i);
        expected.push_back("play step 0.00 1.00 1.00 " + n + "\n");
        logged.push_back("Cue: play step 0.00 1.00 1.00 " + n);
        break;
      default:
        SendStopLine();
        // LogSentSpeechLine logs only say and play lines, so stop lines add nothing to logged.
        expected.push_back("stop\n");
    }
  }
  // Only the first line found the queue empty. With 200 lines the bound is never passed, so none
  // is dropped.
  EXPECT_EQ(FakeSpeechWakes(), 1);
  EXPECT_TRUE(LogCapture::Snapshot().empty()) << "nothing is logged before it is sent";
  HoldFakeSpeechWriter(false);
  EXPECT_EQ(FakeSentSpeechLines(), expected);
  // Each line's log line is the writer's, in the order sent.
  EXPECT_EQ(LogCapture::Snapshot(), logged);
  // Emptied, the queue needs a wake-up again; an empty text queues nothing.
  Speak("after", false);
  Speak(" \r\n", false);
  EXPECT_EQ(FakeSpeechWakes(), 2);
  EXPECT_EQ(FakeSentSpeechLines().back(), "say 0 after\n");
}

TEST_F(SpeechClientTest, WriterRemovesOnlyTheLineItSent) {
  HoldFakeSpeechWriter(true);
  QueueSpeechLine("first\n");
  uint64_t sent_id = 0;
  std::string sent;
  ASSERT_TRUE(OldestSpeechLine(&sent_id, &sent));
  ASSERT_EQ(sent, "first\n");
  // While "first" is being written, the queue overflows and drops it.
  for (int i = 0; i < 201; ++i) QueueSpeechLine("later " + std::to_string(i) + "\n");
  // The front line now has another id, so nothing is removed and all 201 stay.
  RemoveSentSpeechLine(sent_id);
  std::vector<std::string> waiting = WaitingSpeechLines();
  ASSERT_EQ(waiting.size(), 201u);
  EXPECT_EQ(waiting.front(), "later 0\n");
  // The usual case: the sent line is still the oldest and goes.
  ASSERT_TRUE(OldestSpeechLine(&sent_id, &sent));
  RemoveSentSpeechLine(sent_id);
  waiting = WaitingSpeechLines();
  ASSERT_EQ(waiting.size(), 200u);
  EXPECT_EQ(waiting.front(), "later 1\n");
}

}  // namespace
