// Guarded access to the game's memory.
//
// Every game address and every pointer read from the game is a 32-bit number, never
// a native pointer, so the same code reads the same layouts in the 32-bit build and
// in the 64-bit test build (whose fake game lives below 4 GiB). Two kinds of
// address appear: a game address (written for the game's preferred base, a constant
// of the build) and a process address (where the byte is in this process). Only
// GameAddress turns the first into the second, and the caller does it.
//
// Nothing here logs: a failed access gives the caller's neutral value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct GameImage {
  uint32_t image_base = 0;  // the game executable's load base
  uint32_t image_end = 0;   // image_base + the executable's size of image
};

const GameImage& CurrentGameImage();
// Records the game's image from its load base: the size of image comes from the
// executable's own header in memory (an unreadable header leaves an empty image).
void RecordGameImage(uint32_t image_base);
// The executable's size of image read from its header at image_base; 0 when unreadable.
uint32_t ReadImageSize(uint32_t image_base);

// image_base + game_address - 0x400000, with 32-bit wrap-around.
uint32_t GameAddress(uint32_t game_address);
bool InGameImage(uint32_t process_address);

// The two raw accesses, each under an exception guard. The Windows builds copy this
// process's memory; native tests link a fake address space instead. False when the
// access faulted (the destination may then hold part of the bytes).
bool GuardedCopy(uint32_t source, void* destination, size_t count);
bool GuardedWrite(uint32_t destination, const void* source, size_t count);

// Nothing below 0x10000 is ever read: false without an access.
bool SafeRead(uint32_t address, void* destination, size_t count);

// Readers with defaults: the value read, or the default (cut to the width) on failure.
uint8_t ReadByteOr(uint32_t address, int32_t default_value);
uint16_t ReadInt16Or(uint32_t address, int32_t default_value);
int32_t ReadIntOr(uint32_t address, int32_t default_value);
uint32_t ReadPointerOr(uint32_t address, uint32_t default_pointer);

// Guarded writes, no address test. The app-active byte is the only byte of the
// game the mod writes.
bool WriteGameByte(uint32_t address, uint8_t value);
bool WriteGameInt(uint32_t address, int32_t value);

// The game's own string object for 8-bit text, as it lies in game memory (the same
// 24 bytes in both builds). A string the mod hands to a game function starts empty:
// all text bytes zero, size 0, capacity 15.
struct GameStdString {
  uint8_t text[16] = {};  // the text when capacity is 15; otherwise bytes 0-3 point to it
  uint32_t size = 0;      // text bytes without the terminator
  uint32_t capacity = 15;
};
static_assert(sizeof(GameStdString) == 24, "GameStdString is the game's 24-byte layout");

constexpr uint32_t kGameStringMaxBytes = 8192;

// The bytes of the GameStdString at address (game code page); empty when the object
// does not look valid or a read fails.
std::string ReadGameString(uint32_t address);
// The same into a kept buffer, its storage reused (per-tick readers); false, and the
// buffer empty, on the same failures.
bool ReadGameStringInto(uint32_t address, std::string& out);
// The same rules for a GameStdString in the mod's own memory that a game function
// filled (its inline text is in the record, a longer text in game memory).
std::string GameStringText(const GameStdString& string);
// ReadGameString converted from the current UI language's code page to UTF-8.
std::string ReadGameStringUtf8(uint32_t address);

// The game's language number (the root object's language byte), 0 when unreadable.
int GameLanguageNumber();
