// Text fields and the magic book under Wine: real pages below 4 GiB, the real
// exception guard and the system's code pages. The speech client is not started,
// so spoken lines wait in its queue; the message-export case starts it with a copy
// of the speech host.
#include <windows.h>

#include "mod/core/text/language.h"
#include "mod/screens/navigation/tests/text_fields_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace field_cases {

Lines SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }
bool UseDoubleByteCodePage() {
  SetLanguage(11, "test");
  return UiCodePage() == 932;
}
void UseWesternCodePage() { ResetLanguageState(); }
std::string HiraganaA() { return "\xE3\x81\x82"; }
std::string HiraganaI() { return "\xE3\x81\x84"; }

namespace {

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
  bool Offer(uint32_t message, uintptr_t word) { return OfferMessage(message, word) == 1; }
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
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));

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
