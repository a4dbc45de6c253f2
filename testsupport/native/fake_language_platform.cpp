/*
 * ReadGameRegistry looks value names up in the test's map and answers empty for null or unknown
 * names; UserDefaultUiLanguage returns the settable id.
 */
#include "native/fake_language_platform.h"

#include "mod/core/text/language.h"

std::map<std::string, std::string>& FakeGameRegistry() {
  static std::map<std::string, std::string> values;
  return values;
}

uint16_t& FakeUserUiLanguage() {
  static uint16_t lang_id = 0x0409;
  return lang_id;
}

std::string ReadGameRegistry(const char* value_name) {
  // Guards the std::string conversion that find needs.
  if (value_name == nullptr) return {};
  const auto it = FakeGameRegistry().find(value_name);
  return it == FakeGameRegistry().end() ? std::string() : it->second;
}

uint16_t UserDefaultUiLanguage() { return FakeUserUiLanguage(); }
