// The camera, the lot search and the page turns under Wine: real pages below 4 GiB,
// the real exception guard and the system's code pages. The speech client is not
// started, so spoken lines wait in its queue.
#include <windows.h>

#include "mod/core/entry.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/screens/tests/live_cases.h"
#include "win/speech_host.h"
#include "win/temp_folder.h"

namespace live_cases {

// Keeps only queued lines that begin with "say ", dropping their first six characters and the last
// one. For example, a 10-character line gives the characters at indexes 6 to 8. Lines shorter than
// 7 characters are skipped, so the cut never runs past the end.
std::vector<std::string> SpokenTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : WaitingSpeechLines())
    if (line.compare(0, 4, "say ") == 0 && line.size() >= 7) texts.push_back(line.substr(6, line.size() - 7));
  return texts;
}
void ClearSpoken() { ClearSpeechQueue(); }
const char* EAcuteByte() { return "\xE9"; }
std::string TypedEAcute() { return "\xC3\xA9"; }
// Switches the language and reports whether the UI code page is then 932. UseWesternCodePage
// undoes this by resetting the language state.
bool UseDoubleByteCodePage() {
  SetLanguage(11, "test");
  return UiCodePage() == 932;
}
void UseWesternCodePage() { ResetLanguageState(); }
std::string Hiragana() { return "\xE3\x81\x82"; }

namespace {

// Looks through the captured log for each line announcing a started speech host with its process
// id. It waits up to five seconds for that process to exit and otherwise ends it with code 99, so
// no host outlives the case.
void EndStartedHosts() {
  const std::string mark = "started Vocadell (pid ";
  for (const std::string& line : LogCapture::Snapshot()) {
    const size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    // stoul reads the digits right after the mark and stops at the first character that is not a
    // digit.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, std::stoul(line.substr(at + mark.size())));
    if (process == nullptr) continue;
    if (WaitForSingleObject(process, 5000) != WAIT_OBJECT_0) TerminateProcess(process, 99);
    CloseHandle(process);
  }
}

// Passes one message through the mod's message export with the mod's own modifier state. It is
// true only when the export returns 1.
bool Offer(uint32_t message, uintptr_t word) {
  intptr_t result = 0;
  return KR_OnMessage(nullptr, message, word, kOwnModifierState, &result) == 1;
}

// Sends key down, then the typed character only when one is given, then key up, in the order a
// keyboard produces them.
void OfferKey(uint32_t vk, char typed = 0) {
  Offer(kKeyDown, vk);
  if (typed != 0) Offer(kChar, static_cast<uint8_t>(typed));
  Offer(kKeyUp, vk);
}

using LiveMessageExport = LiveKeys;

// Starts the mod with a copied speech host. It then drives the lot search with Ctrl+F, typed
// letters, Down and Escape, and the free camera with Ctrl+Shift+F, checking that each spoken line
// reaches the host's log.
TEST_F(LiveMessageExport, SearchAndCameraKeysReachTheSpeechHost) {
  TempFolder mod;
  ASSERT_TRUE(InstallSpeechHost(mod.path()));
  HostRecord& record = host_.record();
  record.mod_folder = mod.path().c_str();
  record.supported = 1;
  record.exe_sha256 = "";
  record.reloaded = 1;
  record.game_module = reinterpret_cast<void*>(static_cast<uintptr_t>(kFakeImageBase));
  ASSERT_EQ(KR_Init(&record), 1);
  InstallCameraFakes();
  Tick(0);
  KR_OnTick();
  Tick(360);
  KR_OnTick();

  // Both "c" and "ch" are scripted to find 2 things, so the line spoken after typing "ch" reports
  // 2.
  Scripted().matches = {{"c", 2}, {"ch", 2}};
  Offer(kKeyDown, kControlKey);
  OfferKey('F');
  Offer(kKeyUp, kControlKey);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: Find a thing of the lot"));
  OfferKey('C', 'c');
  OfferKey('H', 'h');
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: ch: 2 found. "));
  OfferKey(0x28);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: Couch"));
  OfferKey(0x1B);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: search cancelled"));

  Offer(kKeyDown, kControlKey);
  Offer(kKeyDown, kShiftKey);
  OfferKey('F');
  Offer(kKeyUp, kShiftKey);
  Offer(kKeyUp, kControlKey);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: camera free, not following"));
  // After shutdown, any host process still running is waited for and then ended.
  KR_Shutdown();
  EndStartedHosts();
}

}  // namespace
}  // namespace live_cases
