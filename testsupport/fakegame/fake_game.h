// The fake game: a game image and a heap at fixed addresses below 4 GiB, laid out
// by tests from compact descriptions, and fake game functions for the call layer.
//
// Written from the game's documented layouts, not from the mod's constants, so
// that a copying mistake in the mod shows. Only one FakeGame may exist at a time
// (its addresses are fixed). It does not record the image with the mod: a test
// calls CheckSignatures or RecordGameImage with kFakeImageBase when it wants to.
// Its destructor returns the mod's game-facing state to that of a fresh load:
// no image, no verdicts, no cached classes, no fake functions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakegame/fake_memory.h"
#include "mod/core/game_access/game_call.h"

constexpr uint32_t kFakeImageBase = 0x10000000;
constexpr uint32_t kFakeImageSize = 0x800000;  // game addresses 0x400000 to 0xBFFFFF
constexpr uint32_t kFakeHeapBase = kFakeImageBase + kFakeImageSize;
constexpr uint32_t kFakeHeapSize = 0x2000000;  // room for a list of 20,000 windows

// One row of the game's table of checked functions, as the fake game writes it.
struct FakeSignature {
  int row;                   // 1 to 93
  uint32_t game_address;
  std::string name;
  std::vector<uint8_t> bytes;
};
const std::vector<FakeSignature>& FakeSignatures();
const FakeSignature& FakeSignatureRow(int row);

// A class for the fake game's run-time type records. Names are plain; a nested
// class is written "Outer::Inner", and "struct Name" makes a struct.
struct FakeClassSpec {
  std::string name;
  std::vector<std::string> bases;  // in the game's order; the class itself is not listed
  int slots = 16;                  // virtual functions (all 0 until set)
};

// Where the records of one class lie (process addresses).
struct FakeClass {
  uint32_t vtable = 0;           // slot 0; the locator pointer is the word before it
  uint32_t locator = 0;
  uint32_t type_descriptor = 0;  // the class's own
  uint32_t hierarchy = 0;
  uint32_t base_array = 0;
  int slots = 0;
};

// The layout of one GameStdString record, valid or not.
struct FakeStringLayout {
  uint32_t size = 0;
  uint32_t capacity = 15;
  std::string inline_text;    // bytes 0-15 (at most 16)
  uint32_t text_pointer = 0;  // written at bytes 0-3 instead when not 0
};

using FakeFunctionBody = std::function<uint32_t(const GameCall& call)>;

class FakeGame {
 public:
  FakeGame();
  ~FakeGame();
  FakeGame(const FakeGame&) = delete;
  FakeGame& operator=(const FakeGame&) = delete;

  // False when the fixed addresses could not be reserved.
  bool ok() const { return ok_; }

  // The process address of a game address in the fake image.
  static uint32_t Rebase(uint32_t game_address);

  // Raw bytes at process addresses (through any protection).
  void Write(uint32_t address, const void* bytes, size_t count);
  void WriteBytes(uint32_t address, const std::vector<uint8_t>& bytes);
  void WriteU8(uint32_t address, uint8_t value);
  void WriteU16(uint32_t address, uint16_t value);
  void WriteU32(uint32_t address, uint32_t value);
  uint8_t ReadU8(uint32_t address) const;
  uint32_t ReadU32(uint32_t address) const;
  void Protect(uint32_t address, uint32_t size, PageAccess access);

  // The image header's size of image (the constructor writes kFakeImageSize).
  void SetImageSize(uint32_t size);
  // Every row's expected bytes at its rebased address, or one row's.
  void WriteSignatures();
  void WriteSignature(int row);
  // A global of the game (a game address) set to a 32-bit value or a byte.
  void SetGlobal(uint32_t game_address, uint32_t value);
  void SetGlobalByte(uint32_t game_address, uint8_t value);

  // Zeroed heap memory outside the image, 8-byte aligned.
  uint32_t Alloc(uint32_t size);
  // The bytes on the heap with a terminating zero.
  uint32_t NewText(const std::string& bytes);
  // A well-formed GameStdString: inline up to 15 bytes, else through a pointer.
  uint32_t NewGameString(const std::string& text);
  uint32_t NewStringRecord(const FakeStringLayout& layout);
  void PlaceStringRecord(uint32_t address, const FakeStringLayout& layout);

  // Type records and a virtual table in the image. Bases share one type
  // descriptor per name across classes.
  FakeClass DefineClass(const FakeClassSpec& spec);
  // An object on the heap whose first word points to the class's virtual table.
  uint32_t NewObject(const FakeClass& cls, uint32_t size = 64);
  uint32_t NewObjectWithTable(uint32_t vtable, uint32_t size = 64);
  void SetSlot(const FakeClass& cls, int slot, uint32_t function);

  // A fresh address in the image's code area, for a fake function that only a
  // virtual slot names.
  uint32_t NewFunctionAddress();
  // What a call of this process address (or rebased game address) runs.
  void OnCall(uint32_t process_address, FakeFunctionBody body);
  void OnGameCall(uint32_t game_address, FakeFunctionBody body);
  // Inside a fake function: end the call as a fault.
  [[noreturn]] static void Fault();

  // For another copy of the mod in this process (the library a loader loads), whose
  // table of fakes is empty: a call thunk into this kit at every fake function
  // address of the code area made so far, on executable pages. Functions of the
  // checked table keep their first bytes and stay unreachable that way. Windows
  // only (nothing runs the bytes in the native fake memory).
  void WriteCallThunks();

 private:
  static uint32_t ServeThunkCall(const GameCall* call);

  uint32_t TypeDescriptor(const std::string& name);
  uint32_t ImageData(uint32_t size);

  bool ok_ = false;
  uint32_t heap_next_ = kFakeHeapBase;
  uint32_t data_next_ = 0;
  uint32_t code_next_ = 0;
  std::map<std::string, uint32_t> descriptors_;
  std::map<uint32_t, std::unique_ptr<FakeFunctionBody>> functions_;
};
