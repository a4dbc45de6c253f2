#include "mod/core/game_access/game_memory.h"

#include <algorithm>

#include "mod/core/game_access/game_build.h"
#include "mod/core/text/text_utils.h"

namespace {

GameImage g_image;  // set once per load by CheckSignatures, never cleared

constexpr uint32_t kLowestReadable = 0x10000;
constexpr uint32_t kPeHeaderOffsetField = 0x3C;
constexpr uint32_t kSizeOfImageInPeHeader = 0x50;

// A game string is plausible only with a size within bounds and a capacity of at
// least the inline buffer's 15 bytes that holds the size; anything else is garbage.
bool LooksLikeGameString(uint32_t size, uint32_t capacity) {
  return size > 0 && size <= kGameStringMaxBytes && capacity >= 15 && size <= capacity;
}

// Into the caller's buffer, whose storage is reused; emptied on failure.
bool CopyGameTextInto(uint32_t text_address, uint32_t size, std::string& out) {
  if (text_address < kLowestReadable) return false;
  out.resize(size);
  if (GuardedCopy(text_address, out.data(), size)) return true;
  out.clear();
  return false;
}

bool GameStringTextInto(const GameStdString& string, std::string& out) {
  out.clear();
  if (!LooksLikeGameString(string.size, string.capacity)) return false;
  if (string.capacity == 15) {
    out.assign(reinterpret_cast<const char*>(string.text), string.size);
    return true;
  }
  uint32_t text = 0;
  for (int i = 3; i >= 0; --i) text = (text << 8) | string.text[i];
  return CopyGameTextInto(text, string.size, out);
}

}  // namespace

const GameImage& CurrentGameImage() { return g_image; }

uint32_t ReadImageSize(uint32_t image_base) {
  const uint32_t pe_offset = static_cast<uint32_t>(ReadIntOr(image_base + kPeHeaderOffsetField, 0));
  if (pe_offset == 0) return 0;
  return static_cast<uint32_t>(ReadIntOr(image_base + pe_offset + kSizeOfImageInPeHeader, 0));
}

void RecordGameImage(uint32_t image_base) {
  g_image.image_base = image_base;
  g_image.image_end = image_base + ReadImageSize(image_base);
}

uint32_t GameAddress(uint32_t game_address) { return g_image.image_base + game_address - kGamePreferredBase; }

bool InGameImage(uint32_t process_address) {
  return process_address >= g_image.image_base && process_address < g_image.image_end;
}

bool SafeRead(uint32_t address, void* destination, size_t count) {
  if (address < kLowestReadable) return false;
  return GuardedCopy(address, destination, count);
}

uint8_t ReadByteOr(uint32_t address, int32_t default_value) {
  uint8_t value = 0;
  return SafeRead(address, &value, sizeof value) ? value : static_cast<uint8_t>(default_value);
}

uint16_t ReadInt16Or(uint32_t address, int32_t default_value) {
  uint16_t value = 0;
  return SafeRead(address, &value, sizeof value) ? value : static_cast<uint16_t>(default_value);
}

int32_t ReadIntOr(uint32_t address, int32_t default_value) {
  int32_t value = 0;
  return SafeRead(address, &value, sizeof value) ? value : default_value;
}

uint32_t ReadPointerOr(uint32_t address, uint32_t default_pointer) {
  uint32_t value = 0;
  return SafeRead(address, &value, sizeof value) ? value : default_pointer;
}

bool WriteGameByte(uint32_t address, uint8_t value) { return GuardedWrite(address, &value, sizeof value); }

bool WriteGameInt(uint32_t address, int32_t value) { return GuardedWrite(address, &value, sizeof value); }

bool ReadGameStringInto(uint32_t address, std::string& out) {
  // One guarded copy of the whole record when it can be read at once: the screens
  // read hundreds of window texts per collection.
  GameStdString record;
  if (SafeRead(address, &record, sizeof record)) return GameStringTextInto(record, out);
  out.clear();
  uint32_t size = 0;
  uint32_t capacity = 0;
  if (!SafeRead(address + 16, &size, sizeof size)) size = 0;
  if (!SafeRead(address + 20, &capacity, sizeof capacity)) capacity = 0;
  if (!LooksLikeGameString(size, capacity)) return false;
  const uint32_t text = capacity == 15 ? address : ReadPointerOr(address, 0);
  return CopyGameTextInto(text, size, out);
}

std::string ReadGameString(uint32_t address) {
  std::string text;
  ReadGameStringInto(address, text);
  return text;
}

std::string GameStringText(const GameStdString& string) {
  std::string text;
  GameStringTextInto(string, text);
  return text;
}

std::string ReadGameStringUtf8(uint32_t address) {
  std::string text = ReadGameString(address);
  // ASCII without underscores comes out of the conversion unchanged in every
  // language; spare it the copy.
  const bool unchanged = std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && c != '_';
  });
  return unchanged ? text : GameTextToUtf8(text);
}

int GameLanguageNumber() {
  const uint32_t root = ReadPointerOr(GameAddress(kGameRootObject), 0);
  if (root == 0) return 0;
  return ReadByteOr(root + kRootLanguageOffset, 0);
}
