#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "mod/core/speech/speech_client.h"
#include "win/core_library.h"
#include "win/speech_host.h"
#include "win/temp_folder.h"

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

int CountCoreLog(const std::string& text) {
  int n = 0;
  for (const std::string& line : LogCapture::Snapshot())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

template <class Condition>
bool WaitUntil(Condition condition, DWORD timeout_ms = 15000) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  while (!condition()) {
    if (GetTickCount64() > end) return false;
    Sleep(10);
  }
  return true;
}

// Process ids of the hosts the client reported starting.
std::vector<DWORD> StartedHosts() {
  std::vector<DWORD> pids;
  const std::string mark = "started Vocadell (pid ";
  for (const std::string& line : LogCapture::Snapshot()) {
    const size_t at = line.find(mark);
    if (at != std::string::npos) pids.push_back(std::stoul(line.substr(at + mark.size())));
  }
  return pids;
}

DWORD WaitForExit(DWORD pid, DWORD timeout_ms = 10000) {
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process, timeout_ms) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

void EndProcess(DWORD pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  if (process == nullptr) return;
  TerminateProcess(process, 99);
  WaitForSingleObject(process, 5000);
  CloseHandle(process);
}

// Suspends or resumes every thread of a process: a host that stops reading.
void SetThreadsSuspended(DWORD pid, bool suspended) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != pid) continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    if (suspended) SuspendThread(thread);
    else ResumeThread(thread);
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
}

std::atomic<uint64_t> g_now{1000000};
std::atomic<int> g_clock_reads{0};
uint64_t FakeClock() {
  ++g_clock_reads;
  return g_now.load();
}

// The client linked into this test program; this process plays the game.
class SpeechClientWinTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearSpeechQueue(); }
  void TearDown() override {
    StopSpeechClient();
    SetSpeechClientClock(nullptr);
    SetSpeechWriterIdleWait(kSpeechWriterIdleWaitMs);
    for (DWORD pid : StartedHosts()) EndProcess(pid);
    ClearSpeechQueue();
  }
  void QuitHost(DWORD pid) {
    PipeWriter writer(SpeechPipeNameOf(GetCurrentProcessId()));
    ASSERT_TRUE(writer.Write("quit\n"));
    EXPECT_EQ(WaitForExit(pid), 0u);
  }

  TempFolder mod_;
  CapturedHost host_;
};

TEST_F(SpeechClientWinTest, UnreachableHostKeepsThe201NewestAndStartsAreSpaced) {
  SetSpeechClientClock(&FakeClock);
  StartSpeechClient(mod_.path().c_str());  // no Vocadell.exe there yet
  for (int i = 0; i < 250; ++i) Speak("line " + std::to_string(i), false);
  const std::vector<std::string> waiting = WaitingSpeechLines();
  ASSERT_EQ(waiting.size(), 201u);
  EXPECT_EQ(waiting.front(), "say 0 line 49\n");
  EXPECT_EQ(waiting.back(), "say 0 line 249\n");

  const std::string cannot = "cannot start " + Narrow(mod_.File(L"Vocadell.exe")) + " (error 2)";
  ASSERT_TRUE(WaitUntil([&] { return CountCoreLog(cannot) == 1; }));
  // The writer tries again but the clock has not moved: no second start.
  const int reads = g_clock_reads.load();
  ASSERT_TRUE(WaitUntil([&] { return g_clock_reads.load() > reads; }));
  EXPECT_EQ(CountCoreLog(cannot), 1);
  g_now += 4999;
  const int reads_before_limit = g_clock_reads.load();
  ASSERT_TRUE(WaitUntil([&] { return g_clock_reads.load() > reads_before_limit; }));
  EXPECT_EQ(CountCoreLog(cannot), 1);

  ASSERT_TRUE(InstallSpeechHost(mod_.path()));
  g_now += 1;
  ASSERT_TRUE(WaitForHostLog(mod_.path(), "Spoke: line 249", 20000));
  std::vector<std::string> spoken;
  for (const std::string& line : ReadHostLog(mod_.path()))
    if (line.rfind("Spoke: ", 0) == 0) spoken.push_back(line.substr(7));
  ASSERT_EQ(spoken.size(), 201u);
  for (size_t i = 0; i < spoken.size(); ++i) EXPECT_EQ(spoken[i], "line " + std::to_string(49 + i));
  EXPECT_EQ(CountCoreLog(cannot), 1);
  ASSERT_EQ(StartedHosts().size(), 1u);
  EXPECT_TRUE(WaitingSpeechLines().empty());

  StopSpeechClient();
  QuitHost(StartedHosts()[0]);
}

// Bursts of many sizes, each queued once the queue has room for all of it, while
// the writer drains: whether a burst finds the queue empty, or the writer emptying
// it, no line may wait for a wake-up that never comes (the writer does not look
// at the queue unwoken here), and the host gets every line in order.
TEST_F(SpeechClientWinTest, TenThousandLinesSentInBurstsArriveCompleteAndInOrder) {
  ASSERT_TRUE(InstallSpeechHost(mod_.path()));
  SetSpeechWriterIdleWait(kSpeechWriterNoPoll);
  StartSpeechClient(mod_.path().c_str());
  constexpr int kLines = 10000;
  const int bursts[] = {1, 2, 201, 3, 17, 200, 64, 1, 150, 99, 5};
  int sent = 0;
  for (size_t b = 0; sent < kLines; ++b) {
    const int n = std::min(bursts[b % std::size(bursts)], kLines - sent);
    // At most 201 lines wait after the burst, so the queue drops none.
    ASSERT_TRUE(WaitUntil([&] { return WaitingSpeechLines().size() + n <= kSpeechQueueBound + 1; }, 30000))
        << "line " << sent << " waits for a wake-up";
    for (int i = 0; i < n; ++i, ++sent) Speak("line " + std::to_string(sent), false);
  }
  ASSERT_TRUE(WaitForHostLog(mod_.path(), "Spoke: line 9999", 60000));
  std::vector<std::string> spoken;
  for (const std::string& line : ReadHostLog(mod_.path()))
    if (line.rfind("Spoke: line ", 0) == 0) spoken.push_back(line.substr(7));
  ASSERT_EQ(spoken.size(), static_cast<size_t>(kLines));
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(spoken[i], "line " + std::to_string(i));
  EXPECT_EQ(CountCoreLog("Spoke: line "), kLines);
  EXPECT_EQ(CountCoreLog("dropped"), 0);

  StopSpeechClient();
  QuitHost(StartedHosts()[0]);
}

TEST_F(SpeechClientWinTest, StopEndsTheWriterInTimeWhileTheHostIsNotReading) {
  ASSERT_TRUE(InstallSpeechHost(mod_.path()));
  StartSpeechClient(mod_.path().c_str());
  Speak("hello", false);
  ASSERT_TRUE(WaitForHostLog(mod_.path(), "Spoke: hello"));
  ASSERT_EQ(StartedHosts().size(), 1u);
  const DWORD host = StartedHosts()[0];
  SetThreadsSuspended(host, true);
  // More than the pipe's 64 KiB buffer: the writer ends up inside a write.
  const std::string long_text(2000, 'w');
  for (int i = 0; i < 100; ++i) Speak(long_text + std::to_string(i), false);
  size_t last = 0;
  ASSERT_TRUE(WaitUntil([&] {
    const size_t now = WaitingSpeechLines().size();
    const bool settled = now == last && now > 0 && now < 100;
    last = now;
    Sleep(200);
    return settled;
  }));
  HANDLE writer = OpenThread(SYNCHRONIZE, FALSE, SpeechWriterThreadId());
  ASSERT_NE(writer, nullptr);
  const ULONGLONG start = GetTickCount64();
  StopSpeechClient();
  const ULONGLONG took = GetTickCount64() - start;
  EXPECT_LT(took, 3000u);
  EXPECT_EQ(WaitForSingleObject(writer, 0), WAIT_OBJECT_0);
  CloseHandle(writer);
  EXPECT_EQ(SpeechWriterThreadId(), 0u);

  SetThreadsSuspended(host, false);
  ASSERT_TRUE(WaitForHostLog(mod_.path(), "client disconnected"));
  QuitHost(host);
}

TEST_F(SpeechClientWinTest, NothingIsSentToAPipeOfAnotherProgram) {
  // This process takes the pipe name first, as anyone on the machine could.
  HANDLE squatter = CreateNamedPipeW(SpeechPipeNameOf(GetCurrentProcessId()).c_str(),
                                     PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, 65536, 0, nullptr);
  ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ConnectNamedPipe(squatter, &overlapped);

  ASSERT_TRUE(InstallSpeechHost(mod_.path()));
  StartSpeechClient(mod_.path().c_str());
  Speak("secret", false);
  ASSERT_TRUE(WaitUntil([] { return CountCoreLog("not by ") > 0; }));
  EXPECT_EQ(CountCoreLog("speech: pipe served by pid " + std::to_string(GetCurrentProcessId())), 1);
  // The host the client started cannot take the name and gives up.
  ASSERT_TRUE(WaitUntil([] { return !StartedHosts().empty(); }));
  EXPECT_EQ(WaitForExit(StartedHosts()[0]), 1u);
  StopSpeechClient();

  ASSERT_EQ(WaitForSingleObject(overlapped.hEvent, 5000), WAIT_OBJECT_0);
  char bytes[64];
  DWORD got = 0;
  ResetEvent(overlapped.hEvent);
  BOOL read = ReadFile(squatter, bytes, sizeof bytes, &got, &overlapped);
  if (!read && GetLastError() == ERROR_IO_PENDING) read = GetOverlappedResult(squatter, &overlapped, &got, TRUE);
  EXPECT_FALSE(read);
  EXPECT_EQ(got, 0u);
  CloseHandle(overlapped.hEvent);
  CloseHandle(squatter);
}

// The shipped way: the loader's calls on a fresh copy of the library.
TEST(SpeechClientLibrary, GreetingStartsTheHostOnceAndUnloadLeavesNoWriter) {
  LogCapture::Clear();
  TempFolder mod;
  ASSERT_TRUE(InstallSpeechHost(mod.path()));
  HostRecord record{};
  record.layout_version = 1;
  record.mod_folder = mod.path().c_str();
  record.supported = 1;
  record.exe_sha256 = "";
  record.log = &LogCapture::Write;

  auto core = std::make_unique<CoreLibrary>(mod.path());
  ASSERT_TRUE(core->loaded());
  const std::wstring copy = core->path();
  ASSERT_EQ(core->init(&record), 1);
  ASSERT_TRUE(WaitForHostLog(mod.path(), "Spoke: Kestrune loaded"));
  const std::string pipe = Narrow(SpeechPipeNameOf(GetCurrentProcessId()));
  EXPECT_EQ(CountHostLog(mod.path(), "listening on " + pipe), 1);
  EXPECT_EQ(CountHostLog(mod.path(), "client connected"), 1);
  ASSERT_EQ(StartedHosts().size(), 1u);
  const DWORD host = StartedHosts()[0];

  core->shutdown();
  core.reset();
  // Nothing of the library is left running: the copy is unloaded at once.
  EXPECT_EQ(GetModuleHandleW(copy.c_str()), nullptr);
  ASSERT_TRUE(WaitForHostLog(mod.path(), "client disconnected (109)"));

  // The next load (an unsupported build speaks on every load) finds the host.
  record.supported = 0;
  record.reloaded = 1;
  CoreLibrary next(mod.path());
  ASSERT_TRUE(next.loaded());
  ASSERT_EQ(next.init(&record), 1);
  ASSERT_TRUE(WaitForHostLog(mod.path(), "Spoke: Kestrune: unsupported game version, mod disabled"));
  EXPECT_EQ(CountHostLog(mod.path(), "client connected"), 2);
  EXPECT_EQ(StartedHosts().size(), 1u);
  next.shutdown();

  PipeWriter writer(SpeechPipeNameOf(GetCurrentProcessId()));
  ASSERT_TRUE(writer.Write("quit\n"));
  EXPECT_EQ(WaitForExit(host), 0u);
  EXPECT_EQ(ReadHostLog(mod.path()).back(), "Vocadell exiting");
}

}  // namespace
