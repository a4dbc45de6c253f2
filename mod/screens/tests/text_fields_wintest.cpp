// Text fields and the magic book under Wine: real pages below 4 GiB, the real
// exception guard and the system's code pages. The speech client is not started,
// so spoken lines wait in its queue; the message-export case starts it with a copy
// of the speech host.
#include <windows.h>

#include "mod/core/entry.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/screens/tests/text_fields_cases.h"
#include "win/speech_host.h"
#include "win/temp_folder.h"

namespace field_cases {

Lines SpokenTexts() {
  Lines texts;
  for (const std::string& line : WaitingSpeechLines())
    if (line.compare(0, 4, "say ") == 0 && line.size() >= 7) texts.push_back(line.substr(6, line.size() - 7));
  return texts;
}
void ClearSpoken() { ClearSpeechQueue(); }
bool UseDoubleByteCodePage() {
  SetLanguage(11, "test");
  return UiCodePage() == 932;
}
void UseWesternCodePage() { ResetLanguageState(); }
std::string HiraganaA() { return "\xE3\x81\x82"; }
std::string HiraganaI() { return "\xE3\x81\x84"; }

namespace {

void EndStartedHosts() {
  const std::string mark = "started Vocadell (pid ";
  for (const std::string& line : LogCapture::Snapshot()) {
    const size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, std::stoul(line.substr(at + mark.size())));
    if (process == nullptr) continue;
    if (WaitForSingleObject(process, 5000) != WAIT_OBJECT_0) TerminateProcess(process, 99);
    CloseHandle(process);
  }
}

// The host's last spoken lines, as many as expected, once they are those (or
// when the time is up); the screen's own lines come before them.
Lines HostSpokeLast(const std::wstring& folder, const Lines& expected) {
  Lines last;
  for (int i = 0; i < 250; ++i) {
    Lines spoken;
    for (const std::string& line : ReadHostLog(folder))
      if (line.rfind("Spoke: ", 0) == 0) spoken.push_back(line.substr(7));
    const size_t from = spoken.size() > expected.size() ? spoken.size() - expected.size() : 0;
    last.assign(spoken.begin() + static_cast<std::ptrdiff_t>(from), spoken.end());
    if (last == expected) break;
    Sleep(20);
  }
  return last;
}

class FieldMessageExport : public EchoKeys {
 protected:
  // The game's window procedure gets what the mod's message export leaves.
  bool Offer(uint32_t message, uintptr_t word) {
    intptr_t result = 0;
    return KR_OnMessage(nullptr, message, word, kOwnModifiers, &result) == 1;
  }
  void OfferKey(uint32_t vk, char typed = 0) {
    if (!Offer(kWmKeyDown, vk)) fields_.GameKey(vk, ctrl_);
    if (typed != 0 && !Offer(kWmChar, static_cast<uint8_t>(typed))) fields_.GameChar(static_cast<uint8_t>(typed));
    Offer(kWmKeyUp, vk);
    Advance(30);
    KR_OnTick();
    Advance(30);
    KR_OnTick();
  }
};

TEST_F(FieldMessageExport, TypingAndCaretKeysReachTheSpeechHost) {
  TempFolder mod;
  ASSERT_TRUE(InstallSpeechHost(mod.path()));
  HostRecord& record = host_.record();
  record.mod_folder = mod.path().c_str();
  record.supported = 1;
  record.exe_sha256 = "";
  record.reloaded = 1;
  record.game_module = reinterpret_cast<void*>(static_cast<uintptr_t>(kFakeImageBase));
  ASSERT_EQ(KR_Init(&record), 1);

  const NameScreen s = MakeNameScreen();
  w_.SetActive(s.screen);
  Advance(0);
  KR_OnTick();
  Advance(360);
  KR_OnTick();
  ASSERT_TRUE(FocusOn(s.field));
  ASSERT_EQ(fields_.Active(), s.field);

  OfferKey('H', 'h');
  OfferKey('I', 'i');
  OfferKey(kHome);
  Offer(kWmKeyDown, kControl);
  ctrl_ = true;
  OfferKey(kRight);
  ctrl_ = false;
  Offer(kWmKeyUp, kControl);
  OfferKey(kLeft);
  OfferKey(kDelete);
  EXPECT_EQ(fields_.Text(s.field), "h");
  const Lines expected = {"h", "i", "h", "blank", "i", "i"};
  EXPECT_EQ(HostSpokeLast(mod.path(), expected), expected);
  KR_Shutdown();
  EndStartedHosts();
}

}  // namespace
}  // namespace field_cases
