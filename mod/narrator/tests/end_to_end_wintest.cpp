// From the hooked game calls to the spoken line under Wine: the core started through
// its exports over the fake game, a copy of the speech host in the mod folder, the
// settings file there, and what the speech host logged as spoken.
#include <windows.h>

#include <algorithm>
#include <memory>

#include "mod/assembly/entry.h"
#include "mod/core/speech/speech_client.h"
#include "mod/narrator/tests/end_to_end_cases.h"
#include "win/core_over_fake_game.h"
#include "win/speech_host.h"
#include "win/temp_folder.h"

namespace end_to_end_cases {

namespace {

struct Run {
  TempFolder folder;
  HostRecord record{};
  int markers = 0;
};
std::unique_ptr<Run> g_run;

}  // namespace

bool StartCore(const char* narrator) {
  g_run = std::make_unique<Run>();
  if (narrator != nullptr) g_run->folder.Write(L"Kestrune.ini", std::string("[mod]\r\nnarrator=") + narrator + "\r\n");
  ResetSettingsCache();
  g_run->record.layout_version = kHostLayoutVersion;
  g_run->record.log = &LogCapture::Write;
  return StartCoreOverFakeGame(g_run->record, g_run->folder.path());
}

void TickCore() { KR_OnTick(); }

bool OfferKey(uint32_t message, uintptr_t virtual_key) { return OfferMessage(message, virtual_key) == 1; }

int SpokenCount(const std::string& line) {
  // A line spoken after everything else: once the host has it, it has the rest.
  const std::string marker = "all said " + std::to_string(++g_run->markers);
  Speak(marker, false);
  EXPECT_TRUE(WaitForHostLog(g_run->folder.path(), "Spoke: " + marker));
  return CountHostLog(g_run->folder.path(), "Spoke: " + line);
}

void StopCore() {
  KR_Shutdown();
  EndStartedHosts();
  g_run.reset();
  ResetSettingsCache();
}

}  // namespace end_to_end_cases
