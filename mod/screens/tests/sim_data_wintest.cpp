// Pie menu calls, Sim data and people panels under Wine: real pages below 4 GiB,
// the real exception guard and the prefix's registry. The speech client is not
// started, so spoken lines wait in its queue.
#include <windows.h>

#include "mod/core/speech/speech_client.h"
#include "mod/screens/tests/sim_data_cases.h"

namespace sim_cases {

std::vector<std::string> SpokenTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : WaitingSpeechLines())
    if (line.compare(0, 4, "say ") == 0 && line.size() >= 7) texts.push_back(line.substr(6, line.size() - 7));
  return texts;
}
void ClearSpoken() { ClearSpeechQueue(); }

void SetNeighborhoodNumber(const std::string& number) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Electronic Arts\\The Sims 25", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  if (number.empty())
    RegDeleteValueW(key, L"SIMS_CURRENT_NEIGHBORHOOD_NUM");
  else
    RegSetValueExA(key, "SIMS_CURRENT_NEIGHBORHOOD_NUM", 0, REG_SZ, reinterpret_cast<const BYTE*>(number.c_str()),
                   static_cast<DWORD>(number.size() + 1));
  RegCloseKey(key);
}

}  // namespace sim_cases
