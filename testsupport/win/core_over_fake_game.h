// The core started through its exports over the fake game, with a copy of the
// speech host in a test's mod folder; keys offered through the message export, the
// lines the speech client queued, the cues the core logged, and the clean-up of the
// core and the hosts it started.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "log_capture.h"
#include "mod/core/clock.h"
#include "mod/assembly/entry.h"
#include "mod/core/host_record.h"
#include "mod/core/speech/speech_client.h"
#include "said_texts.h"
#include "win/speech_host.h"

// The texts of the "say" lines waiting in the speech client's queue: the client is
// not started in most cases, so nothing empties it but the test.
inline std::vector<std::string> QueuedSpokenTexts() { return SaidTexts(WaitingSpeechLines()); }

// The record the loader hands the core for a supported game loaded at the fake
// game's image; the folder must outlive the core's start.
inline void FillFakeGameRecord(HostRecord& record, const std::wstring& folder) {
  record.mod_folder = folder.c_str();
  record.supported = 1;
  record.exe_sha256 = "";
  record.reloaded = 1;
  record.game_module = reinterpret_cast<void*>(static_cast<uintptr_t>(kFakeImageBase));
}

// The game's signatures written and its image made writable code, so that the
// core's start finds a game it supports and can put its hooks in; false when the
// fake game could not have its pages.
inline bool ReadyForCore(FakeGame& game) {
  if (!game.ok()) return false;
  game.WriteSignatures();
  game.Protect(kFakeImageBase, kFakeImageSize, PageAccess::kReadWriteExecute);
  return true;
}

// A copy of the speech host in the folder, then KR_Init over the fake game; false
// when either failed.
inline bool StartCoreOverFakeGame(HostRecord& record, const std::wstring& folder) {
  if (!InstallSpeechHost(folder)) return false;
  FillFakeGameRecord(record, folder);
  return KR_Init(&record) == 1;
}

// KR_OnMessage's answer (1: the core kept the message from the game) for a message
// that carries its own modifier state (bit 25), as the tests' messages do.
inline int OfferMessage(uint32_t message, uintptr_t word, intptr_t* result = nullptr) {
  intptr_t ignored = 0;
  return KR_OnMessage(nullptr, message, word, intptr_t{1} << 25, result != nullptr ? result : &ignored);
}

// The core's tick at each time, in order, with the test clock set to it.
inline void TickCoreAt(std::initializer_list<uint64_t> times) {
  for (const uint64_t now : times) {
    SetClockForTests(now);
    KR_OnTick();
  }
}

// A key pressed with the held keys (modifiers, pressed in order and let go in
// reverse), as the game window receives them; the core must keep the key-down from
// the game.
inline void PressKey(uintptr_t key, std::initializer_list<uintptr_t> held = {}) {
  for (const uintptr_t modifier : held) OfferMessage(WM_KEYDOWN, modifier);
  EXPECT_EQ(OfferMessage(WM_KEYDOWN, key), 1) << "key 0x" << std::hex << key;
  OfferMessage(WM_KEYUP, key);
  for (auto it = held.end(); it != held.begin();) OfferMessage(WM_KEYUP, *--it);
}

// The names of the cues the core logged as played, from the log's line `first` on.
inline std::vector<std::string> CuesLoggedSince(size_t first = 0) {
  const std::string mark = "Cue: play ";
  const std::vector<std::string> lines = LogCapture::Snapshot();
  std::vector<std::string> names;
  for (size_t i = first; i < lines.size(); ++i)
    if (lines[i].rfind(mark, 0) == 0)
      names.push_back(lines[i].substr(mark.size(), lines[i].find(' ', mark.size()) - mark.size()));
  return names;
}

// The texts the speech host spoke that hold the text, in order; a line said after
// them all (numbered by markers) makes sure the host has them all.
inline std::vector<std::string> HostSpokenWith(const std::wstring& folder, const std::string& text, int& markers) {
  const std::string marker = "all said " + std::to_string(++markers);
  Speak(marker, false);
  EXPECT_TRUE(WaitForHostLog(folder, "Spoke: " + marker)) << "the host never spoke " << marker;
  std::vector<std::string> texts;
  for (const std::string& line : ReadHostLog(folder)) {
    const size_t at = line.find("Spoke: ");
    if (at != std::string::npos && line.find(text, at) != std::string::npos) texts.push_back(line.substr(at + 7));
  }
  return texts;
}

// Waits until the speech writer has sent, and so logged, every line queued before
// the call (its "Spoke:" and, in development, "Cue:" lines): a marker said after them
// shows in the core's log once they have all gone out. false when it did not within
// the time; marker_line is the marker's own log line, for the caller to leave out.
inline bool WaitForSpeechSent(std::string* marker_line = nullptr, DWORD timeout_ms = 10000) {
  static int markers = 0;
  const std::string marker = "all sent " + std::to_string(++markers);
  Speak(marker, false);
  const std::string logged = "Spoke: " + marker;
  if (marker_line != nullptr) *marker_line = logged;
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  while (!LogCapture::Has(logged)) {
    if (GetTickCount64() >= end) return false;
    Sleep(10);
  }
  return true;
}

// Ends the speech hosts the core logged as started, so none outlives its test: each
// gets grace_ms to close on its own after KR_Shutdown, then is terminated.
inline void EndStartedHosts(DWORD grace_ms = 5000) {
  const std::string mark = "started Vocadell (pid ";
  for (const std::string& line : LogCapture::Snapshot()) {
    const size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, std::stoul(line.substr(at + mark.size())));
    if (process == nullptr) continue;
    if (WaitForSingleObject(process, grace_ms) != WAIT_OBJECT_0) {
      TerminateProcess(process, 99);
      WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
  }
}

// Ends the core, the hosts it started and the test clock however a case ends, so
// that a failed step leaves no core running into the next case; then the case's
// own reset, when it has one.
class StartedCore {
 public:
  explicit StartedCore(void (*reset)() = nullptr) : reset_(reset) {}
  ~StartedCore() {
    KR_Shutdown();
    EndStartedHosts();
    ClearClockForTests();
    if (reset_ != nullptr) reset_();
  }
  StartedCore(const StartedCore&) = delete;
  StartedCore& operator=(const StartedCore&) = delete;

 private:
  void (*reset_)();
};
