/*
 * Tests the speech backend's loading of prism.dll from a host folder, using a scripted copy of the
 * library. The KR_PRISM_* environment variables set its features, name and failures. The library
 * appends each call to a transcript file, which Transcript reads back. SetSpeechClock installs
 * FakeNow, so the 2000 ms spacing of re-creation and retries is checked by moving g_now rather
 * than waiting. Server log lines go to g_log. Each test sets its script before StartSpeechBackend
 * and relies on TearDown to stop the backend and clear the script.
 */
#include "speech/speech_backend.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "speech/server_log.h"
#include "win/temp_folder.h"

namespace {

std::vector<std::string> g_log;
void Capture(const char* line) { g_log.emplace_back(line); }

// Opens with read and write sharing so the file can be read while the library may still hold it
// open. A missing file yields empty text and an empty transcript.
std::string ReadAll(const std::wstring& path) {
  std::string text;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

// SetUp sets this to 100000. Tests move it forward by hand to cross or stay under the 2000 ms
// spacing.
uint64_t g_now = 0;
uint64_t FakeNow() { return g_now; }

// Cleared before and after each test, so one test's script cannot steer the library in another.
const char* const kScriptVariables[] = {"KR_PRISM_TRANSCRIPT", "KR_PRISM_FEATURES",    "KR_PRISM_NAME",
                                        "KR_PRISM_FAIL_INIT",  "KR_PRISM_FAIL_CREATE", "KR_PRISM_FAIL_SPEAK",
                                        "KR_PRISM_NULL_TEXTS"};

// A host folder holding the stand-in as prism.dll. Shared by the suite: the host
// never unloads the library, so one copy serves every test.
class SpeechBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new TempFolder;
    CopyFileW((ProgramFolder() + L"\\prism_standin.dll").c_str(), host_->File(L"prism.dll").c_str(), FALSE);
    partial_ = new TempFolder;
    // This second folder holds a library without some exports, for the missing-export test.
    CopyFileW((ProgramFolder() + L"\\prism_partial.dll").c_str(), partial_->File(L"prism.dll").c_str(), FALSE);
  }
  static void TearDownTestSuite() {
    delete host_;
    delete partial_;
  }
  void SetUp() override {
    for (const char* name : kScriptVariables) SetEnvironmentVariableA(name, nullptr);
    transcript_ = host_->File(L"transcript.txt");
    // Deleting the file gives each test an empty transcript. The library learns the path from the
    // environment.
    DeleteFileW(transcript_.c_str());
    SetEnvironmentVariableW(L"KR_PRISM_TRANSCRIPT", transcript_.c_str());
    g_log.clear();
    SetServerLogCapture(&Capture);
    g_now = 100000;
    SetSpeechClock(&FakeNow);
  }
  void TearDown() override {
    StopSpeechBackend();
    SetSpeechClock(nullptr);
    SetServerLogCapture(nullptr);
    for (const char* name : kScriptVariables) SetEnvironmentVariableA(name, nullptr);
  }

  static void Script(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

  // The transcript's lines, optionally only those starting with one of the prefixes.
  std::vector<std::string> Transcript(std::vector<std::string> prefixes = {}) const {
    std::vector<std::string> lines;
    std::istringstream in(ReadAll(transcript_));
    for (std::string line; std::getline(in, line);) {
      bool keep = prefixes.empty();
      // rfind(p, 0) == 0 is a starts-with test. With no prefixes, every line is kept.
      for (const std::string& p : prefixes) keep = keep || line.rfind(p, 0) == 0;
      if (keep) lines.push_back(line);
    }
    return lines;
  }

  static TempFolder* host_;
  static TempFolder* partial_;
  std::wstring transcript_;
};

TempFolder* SpeechBackendTest::host_ = nullptr;
TempFolder* SpeechBackendTest::partial_ = nullptr;

using Lines = std::vector<std::string>;

// The feature bits route calls as follows. 0x20 sends speech to "output" instead of "speak". 0x10
// enables braille and 0x80 enables stop. Without their bits, braille and stop make no library
// call. 0xb0 = 0x80 | 0x20 | 0x10 turns on all three.
TEST_F(SpeechBackendTest, FeatureBitsRouteSpeechBrailleAndStop) {
  struct Case {
    const char* features;
    Lines expected;
  } cases[] = {
      {"0x0", {"speak interrupt=0: first", "speak interrupt=1: second"}},
      {"0x20", {"output interrupt=0: first", "output interrupt=1: second"}},
      {"0x10", {"speak interrupt=0: first", "speak interrupt=1: second", "braille: dots"}},
      {"0x80", {"speak interrupt=0: first", "speak interrupt=1: second", "stop"}},
      {"0xb0", {"output interrupt=0: first", "output interrupt=1: second", "braille: dots", "stop"}},
  };
  for (const Case& c : cases) {
    DeleteFileW(transcript_.c_str());
    g_log.clear();
    Script("KR_PRISM_FEATURES", c.features);
    Script("KR_PRISM_NAME", "Test voice");
    ASSERT_TRUE(StartSpeechBackend(host_->path())) << c.features;
    char expected_log[80];
    // The log shows the features as hex: "0xb0" parses to 176 and prints back as "0xb0".
    snprintf(expected_log, sizeof expected_log, "backend: Test voice (features 0x%llx)", std::strtoull(c.features, nullptr, 16));
    EXPECT_EQ(g_log, Lines{expected_log});
    SpeakText("first", false);
    SpeakText("second", true);
    BrailleText("dots");
    StopSpeaking();
    EXPECT_EQ(Transcript({"speak", "output", "braille", "stop"}), c.expected) << c.features;
    StopSpeechBackend();
    // Stopping the backend leaves "shutdown" as the transcript's last line.
    EXPECT_EQ(Transcript().back(), "shutdown");
  }
  EXPECT_EQ(Transcript({"INVALID"}), Lines{});
}

TEST_F(SpeechBackendTest, MissingBackendIsRecreatedAtMostEvery2000Ms) {
  // Create calls 1 and 2 fail, and later ones succeed. Start fails at create 1. At 100000, "one"
  // tries create 2, which fails. At 101500, "two" is only 1500 ms after that attempt and is
  // dropped without a call. At 102500, 2500 ms have passed, so create 3 succeeds with default
  // features 0xb0 and speaks through output.
  Script("KR_PRISM_FAIL_CREATE", "1,2");
  EXPECT_FALSE(StartSpeechBackend(host_->path()));
  EXPECT_EQ(g_log, (Lines{"prism_registry_create_best found no backend", "speech unavailable"}));
  g_log.clear();

  SpeakText("one", false);  // first attempt: the second create fails too
  EXPECT_EQ(g_log, (Lines{"recreating backend", "prism_registry_create_best found no backend"}));
  g_now += 1500;
  SpeakText("two", false);  // too soon after the attempt: dropped without a call
  EXPECT_EQ(g_log.size(), 2u);
  EXPECT_EQ(Transcript({"create_best"}), (Lines{"create_best -> none", "create_best -> none"}));
  g_now += 1000;
  SpeakText("three", false);
  EXPECT_EQ(g_log, (Lines{"recreating backend", "prism_registry_create_best found no backend", "recreating backend",
                          "backend: Stand-in speech (features 0xb0)"}));
  EXPECT_EQ(Transcript({"create_best", "output"}), (Lines{"create_best -> none", "create_best -> none",
                                                          "create_best -> 1", "output interrupt=0: three"}));
}

TEST_F(SpeechBackendTest, FailedLineRecreatesAndRetriesOnceEvery2000Ms) {
  Script("KR_PRISM_FEATURES", "0");
  // Speak calls 1 to 3 fail. "alpha" fails, then the backend is freed and re-created, and a single
  // retry fails too. "beta" comes 100 ms later: it fails once with no re-creation. "gamma" comes
  // 2100 ms after the re-creation, and speak call 4 succeeds.
  Script("KR_PRISM_FAIL_SPEAK", "1,2,3");
  ASSERT_TRUE(StartSpeechBackend(host_->path()));
  g_log.clear();
  SpeakText("alpha", true);
  EXPECT_EQ(g_log, (Lines{"speak failed: scripted failure", "recreating backend",
                          "backend: Stand-in speech (features 0x0)", "speak failed again: scripted failure"}));
  g_now += 100;
  g_log.clear();
  SpeakText("beta", false);
  EXPECT_EQ(g_log, Lines{"speak failed: scripted failure"});
  g_now += 2000;
  SpeakText("gamma", false);
  EXPECT_EQ(Transcript({"speak", "free", "create_best"}),
            (Lines{"create_best -> 1", "speak interrupt=1 failed: alpha", "free 1", "create_best -> 2",
                   "speak interrupt=1 failed: alpha", "speak interrupt=0 failed: beta", "speak interrupt=0: gamma"}));
  EXPECT_EQ(Transcript({"INVALID"}), Lines{});
}

TEST_F(SpeechBackendTest, NullTextsOfTheLibraryAreLoggedAsFixedTexts) {
  // With null texts from the library, the name and error are logged as fixed placeholders. Since
  // every speak fails, the retry after re-creation also fails.
  Script("KR_PRISM_NULL_TEXTS", "1");
  Script("KR_PRISM_FAIL_SPEAK", "all");
  Script("KR_PRISM_FEATURES", "0x80");
  ASSERT_TRUE(StartSpeechBackend(host_->path()));
  SpeakText("x", false);
  EXPECT_EQ(g_log, (Lines{"backend: (unnamed) (features 0x80)", "speak failed: (no error text)", "recreating backend",
                          "backend: (unnamed) (features 0x80)", "speak failed again: (no error text)"}));
}

TEST_F(SpeechBackendTest, FailedInitLeavesNoContextAndNoRecovery) {
  Script("KR_PRISM_FAIL_INIT", "1");
  // After init fails, no call reaches the library even 10000 ms later, and nothing more is logged.
  EXPECT_FALSE(StartSpeechBackend(host_->path()));
  EXPECT_EQ(g_log, (Lines{"prism_init failed", "speech unavailable"}));
  g_now += 10000;
  SpeakText("lost", false);
  BrailleText("lost");
  StopSpeaking();
  EXPECT_EQ(Transcript(), Lines{"init failed"});
  EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(SpeechBackendTest, MissingLibraryIsLoggedAndTheHostGoesOn) {
  TempFolder empty;
  // A folder without prism.dll fails to load, with error 126 and the explanation given in the log.
  EXPECT_FALSE(StartSpeechBackend(empty.path()));
  ASSERT_EQ(g_log.size(), 2u);
  std::string path;
  for (wchar_t c : empty.File(L"prism.dll")) path += static_cast<char>(c);
  EXPECT_EQ(g_log[0], "cannot load " + path + " (error 126; missing file or not x64)");
  EXPECT_EQ(g_log[1], "speech unavailable");
  g_now += 10000;
  SpeakText("lost", true);
  BrailleText("lost");
  StopSpeaking();
  EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(SpeechBackendTest, MissingExportsAreEachLogged) {
  // Each missing export gets its own line before "speech unavailable".
  EXPECT_FALSE(StartSpeechBackend(partial_->path()));
  EXPECT_EQ(g_log, (Lines{"prism.dll has no export prism_backend_braille", "prism.dll has no export prism_backend_stop",
                          "speech unavailable"}));
  g_now += 10000;
  SpeakText("lost", false);
  EXPECT_EQ(Transcript(), Lines{});
  // A complete library bound later works as usual.
  ASSERT_TRUE(StartSpeechBackend(host_->path()));
  SpeakText("found", false);
  EXPECT_EQ(Transcript({"output"}), Lines{"output interrupt=0: found"});
}

}  // namespace
