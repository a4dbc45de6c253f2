/*
 * Builds a fake copy of the game's process image and heap at fixed addresses, so the mod's
 * game-facing code can run against bytes that tests lay out. The constructor reserves the memory
 * and writes a minimal executable header. The Write and Read helpers move little-endian values at
 * process addresses, and Rebase maps a game address into the image. Alloc bumps through the heap,
 * ImageData through the type-record area and NewFunctionAddress through the code area, and each
 * aborts when its area is full. OnCall keeps each fake function body in a map and registers it
 * with the call layer, and PublishCalls lets another copy of the mod reach those bodies through a
 * global that the destructor clears along with the mod's cached state.
 */
#include "fakegame/fake_game.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "mod/assembly/assembly.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/clock.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/object_names.h"
#include "mod/game/objects/objects.h"
#include "mod/narrator/event_capture.h"
#include "mod/narrator/narrator_tick.h"

namespace {

// The game's table of checked functions: row, game address, name, first bytes.
struct SignatureText {
  int row;
  uint32_t game_address;
  const char* name;
  const char* bytes;
};

// FakeSignatureRow finds a row by indexing row - 1, so rows must stay numbered from 1 upward,
// without gaps and in this order. The byte strings are whitespace-separated hexadecimal pairs that
// ParseHex turns into bytes.
const SignatureText kSignatureTexts[] = {
    {1, 0x723A70, "cTSFont::CountLines", "55 8B EC 51 8B 45 0C 53"},
    {2, 0x492820, "cWinLotPopup::Fill", "55 8B EC 6A FF"},
    {3, 0x43AF20, "NeighborName", "55 8B EC 6A FF"},
    {4, 0x43A4E0, "NeighborBio", "55 8B EC 6A FF"},
    {5, 0x43AAC0, "PersonNeighborId", "55 8B EC 8B 4D 08 56 85"},
    {6, 0x43AEC0, "SimState", "55 8B EC FF 75 08 E8"},
    {7, 0x43A480, "SimPersonData", "55 8B EC 56 8B 75 08 85"},
    {8, 0x43ABD0, "PersonByNeighbor", "55 8B EC 8B 0D"},
    {9, 0x43B230, "SimQueue", "55 8B EC 6A FF"},
    {10, 0x438700, "QueueEntry::~QueueEntry", "56 8B F1"},
    {11, 0x658EB0, "cNewWallTool::MouseDown", "55 8B EC 8B 45 0C 83 EC"},
    {12, 0x659610, "cNewWallTool::MouseMove", "55 8B EC 8B 45 08 8B 55"},
    {13, 0x659240, "cNewWallTool::MouseDrag", "55 8B EC 83 EC 14 53 8B"},
    {14, 0x6597B0, "cNewWallTool::MouseUp", "55 8B EC 6A FF"},
    {15, 0x5896E0, "cNewFloorTool::MouseDown", "55 8B EC 8B 45 0C 53 8B"},
    {16, 0x58A1B0, "cNewFloorTool::MouseDrag", "55 8B EC 83 EC 24 56 8B"},
    {17, 0x58A7D0, "cNewFloorTool::MouseUp", "55 8B EC 6A FF"},
    {18, 0x659D30, "cNewWallpaperTool::MouseDown", "55 8B EC 8B 45 0C 83 EC"},
    {19, 0x65AAC0, "cNewWallpaperTool::MouseUp", "55 8B EC 6A FF"},
    {20, 0x63B200, "cPoolTool::MouseDown", "55 8B EC 6A FF"},
    {21, 0x63B560, "cPoolTool::MouseDrag", "55 8B EC 83 EC 1C 56 8B"},
    {22, 0x63BD60, "cPoolTool::MouseUp", "55 8B EC 83 EC 08 56 8B"},
    {23, 0x658540, "cLevelDirtTool::MouseDown", "55 8B EC 8B 15"},
    {24, 0x658600, "cLevelDirtTool::MouseDrag", "55 8B EC 6A FF"},
    {25, 0x658940, "cLevelDirtTool::MouseUp", "55 8B EC 6A FF"},
    {26, 0x656580, "cSimpleAltTool::MouseDown", "55 8B EC 6A FF"},
    {27, 0x657960, "cSimpleAltTool::MouseUp", "56 8B F1 8B 4E 48 85 C9"},
    {28, 0x56F7F0, "ShowBuildError", "55 8B EC 6A FF"},
    {29, 0x4FA630, "ClothingPreview::CurrentIndex", "55 8B EC 51 8B C1 8B 88"},
    {30, 0x596730, "ObjectType::TreeTable", "56 8B F1 83 7E 64 00 0F"},
    {31, 0x43B9C0, "SimRelationship", "55 8B EC 56 8B 75 10 57"},
    {32, 0x43BC30, "SimSkill", "55 8B EC 53 57 FF 75 08"},
    {33, 0x58C2F0, "StringSet::StringSet", "55 8B EC 6A FF"},
    {34, 0x58EF00, "StringSet::SetSource", "55 8B EC 8B 45 08 89 41"},
    {35, 0x58D4C0, "StringSet::Load", "55 8B EC 83 EC 20 56 8B"},
    {36, 0x58CD60, "StringSet::Get", "55 8B EC 8A 55 0C 8A 41"},
    {37, 0x58C4B0, "StringSet::~StringSet", "55 8B EC 6A FF"},
    {38, 0x56A990, "HouseStats::HouseStats", "C7 01 00 00 00 00 8B C1"},
    {39, 0x56B460, "SimRoot::FillHouseStats", "55 8B EC 51 53 8B 5D 08"},
    {40, 0x56B7E0, "HouseStats::Size", "55 8B EC 51 8B 41 04 85"},
    {41, 0x56B400, "HouseStats::Furnishings", "55 8B EC 51"},
    {42, 0x56B940, "HouseStats::Yard", "A1"},
    {43, 0x56B850, "HouseStats::Upkeep", "8B 51 28 85 D2 75 03"},
    {44, 0x56B620, "HouseStats::Layout", "8B 41 18 C3"},
    {45, 0x627C70, "RoomManager::Find", "55 8B EC 83 EC 0C 56 8D"},
    {46, 0x6280A0, "Room::IsOutside", "55 8B EC 83 EC 0C 8B D1"},
    {47, 0x621960, "cObjPickerTool::OpenMenu", "55 8B EC 6A FF"},
    {48, 0x6EC760, "cTSPieMenu::SetSelection", "55 8B EC 83 EC 10 56 57"},
    {49, 0x707120, "cTSWinSlider::SetValue", "55 8B EC 83 EC 10 56 8B"},
    {50, 0x6EB930, "cTSPieMenu::EndModal", "55 8B EC 56 8B F1 80 BE"},
    {51, 0x5E00E0, "ScreenToWorld", "55 8B EC 8B 45 0C FF 75"},
    {52, 0x5E00C0, "PickPortal", "55 8B EC A1"},
    {53, 0x43AC50, "JobLevel", "55 8B EC 56 57 FF 75 08"},
    {54, 0x65BAE0, "cGrassTool::MouseDown", "55 8B EC 56 FF 75 14 8B"},
    {55, 0x65BDF0, "cGrassTool::MouseUp", "C2 10 00"},
    {56, 0x56DC90, "cMoveTool::MouseMove", "55 8B EC 83 EC 38 53 56"},
    {57, 0x56CCC0, "cMoveTool::MouseDown", "55 8B EC 83 EC 10 53 56"},
    {58, 0x56EC10, "cMoveTool::MouseUp", "55 8B EC 6A FF"},
    {59, 0x532060, "ObjectModule::ShowHelpTip", "8B 89 A4 00 00 00 85 C9"},
    {60, 0x56EA50, "cMoveTool::MouseLeft", "C6 81 97 00 00 00 00 8B"},
    {61, 0x56EA30, "cMoveTool::BeginPlacing", "56 8B F1 8B 06 FF 50 14"},
    {62, 0x56D200, "cMoveTool::Drop", "55 8B EC 51 56 8B F1 57"},
    {63, 0x633FA0, "cXCursorObject::Remove", "55 8B EC 56 FF 75 08 8B"},
    {64, 0x633200, "cXCursorObject::Relayout", "56 8B F1 8B 8E B0 01 00"},
    {65, 0x53EFC0, "cXObject::CanPlaceAt", "55 8B EC 83 EC 08 53 56"},
    {66, 0x630EE0, "cXMTObject::CanPlaceAt", "55 8B EC 83 EC 08 8B 45"},
    {67, 0x53E690, "cXObject::Turn", "55 8B EC 8B 55 08 56 8B"},
    {68, 0x62FCD0, "cXMTObject::Relayout", "55 8B EC 83 EC 08 8B 81"},
    {69, 0x53A6F0, "cXObject::RefreshAfterTurn", "55 8B EC 83 EC 18 83 7D"},
    {70, 0x53A760, "cXObject::RedrawTile", "55 8B EC 51 80 3D"},
    {71, 0x585A30, "Grid::WallsAt", "55 8B EC 83 EC 18 8B 45"},
    {72, 0x56E6C0, "LoadPlacementErrors", "55 8B EC 6A FF"},
    {73, 0x58CD10, "StringSet::GetAt", "55 8B EC 80 7D 0C FF 0F"},
    {74, 0x408750, "CPState::SelectProduct", "55 8B EC 8B 45 08 56 8B"},
    {75, 0x407FA0, "CPState::MarkDirty", "55 8B EC 8B 45 08 09 41"},
    {76, 0x53A210, "cXObject::CenterView", "55 8B EC 83 EC 08 56 8B"},
    {77, 0x57F480, "SetFollowedSim", "55 8B EC 8B 45 08 A3"},
    {78, 0x4BA880, "cWinPeople::StopFollow", "55 8B EC 51 56"},
    {79, 0x43BBA0, "SelectedNeighborId", "A1"},
    {80, 0x43B3B0, "FamilyMemberId", "55 8B EC A1"},
    {81, 0x4083E0, "CPState::SelectSim", "55 8B EC 56 8B 75 08 57"},
    {82, 0x4B9900, "cWinPeople::AfterSelect", "55 8B EC 6A FF"},
    {83, 0x6E9B30, "cTSWinBtn::SetChecked", "55 8B EC 8B 45 08 56 8B"},
    {84, 0x56EA80, "cMoveTool::KeyDown", "55 8B EC 8B 45 08 56 83"},
    {85, 0x53ADC0, "cXObject::SaleValue", "8B 81 1C 01 00 00 53 32"},
    {86, 0x6F0C50, "cTSMainWindowW95::ShowCheatConsole", "55 8B EC 56 8B F1 8B 8E"},
    {87, 0x6E67D0, "cTSCheatCodeManager::Run", "55 8B EC 6A FF"},
    {88, 0x6DBED0, "cTSWinMgr::SetInput", "55 8B EC 83 EC 24 53"},
    {89, 0x6FFD40, "cTSWinTextEdit2::SetText", "55 8B EC 56 8B F1 6A 01"},
    {90, 0x590080, "CurrentLevel", "E8 7B FE 04 00 85 C0 B9"},
    {91, 0x615CB0, "cXObject::DoPrimitive", "55 8B EC 6A FF"},
    {92, 0x61BC40, "SetBalloonPrimitive", "55 8B EC 6A FF"},
    {93, 0x527250, "SoundManager::PlayEvent", "55 8B EC 6A FF"},
};

// Areas of the fake image (game addresses) beyond the game's own code and globals.
constexpr uint32_t kCodeArea = 0xB00000;  // fake functions that only slots name
// ImageData carves type descriptors, hierarchy records and virtual tables from here up to
// kDataAreaEnd, and NewFunctionAddress stops before reaching this address.
constexpr uint32_t kDataArea = 0xB40000;  // run-time type records and virtual tables
constexpr uint32_t kDataAreaEnd = 0xC00000;
// The executable's header, at the documented offsets.
constexpr uint32_t kPeOffsetField = 0x3C;
// The word at offset 0x3C holds the header's offset, so the header starts at image offset 0x80 and
// its size-of-image word sits at 0x80 + 0x50.
constexpr uint32_t kPeHeader = 0x80;
constexpr uint32_t kSizeOfImageField = 0x50;
// The type_info virtual table every type descriptor points to.
constexpr uint32_t kTypeInfoTable = 0xB3FF00;

// Reads hexadecimal tokens until the first one that fails to parse, keeping only the low byte of
// each value; for "0A 1F" it yields {0x0A, 0x1F}.
std::vector<uint8_t> ParseHex(const char* text) {
  std::vector<uint8_t> bytes;
  std::istringstream in(text);
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

std::vector<FakeSignature> BuildSignatures() {
  std::vector<FakeSignature> rows;
  for (const SignatureText& t : kSignatureTexts) rows.push_back({t.row, t.game_address, t.name, ParseHex(t.bytes)});
  return rows;
}

// ".?AV" (class) or ".?AU" (struct), the names from the innermost out joined by
// "@", then "@@".
std::string DecoratedName(const std::string& plain) {
  std::string name = plain;
  std::string prefix = ".?AV";
  if (name.rfind("struct ", 0) == 0) {
    prefix = ".?AU";
    name = name.substr(7);
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits the name on "::", and the loop below writes the parts in reverse, so "Outer::Inner"
  // becomes ".?AVInner@Outer@@" and "struct Name" becomes ".?AUName@@".
  for (size_t at; (at = name.find("::", start)) != std::string::npos; start = at + 2)
    parts.push_back(name.substr(start, at - start));
  parts.push_back(name.substr(start));
  std::string decorated = prefix;
  for (size_t i = parts.size(); i-- > 0;) decorated += parts[i] + (i > 0 ? "@" : "");
  return decorated + "@@";
}

// Rounds up to a multiple of alignment, which must be a power of two for the mask to work:
// AlignUp(13, 8) gives 16, and AlignUp(16, 8) stays 16.
uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// Only one kit can be published at a time. ServesPublished and ServePublishedCall read this global
// because they are plain static functions reached through the directory and carry no kit pointer
// of their own.
FakeGame* g_published = nullptr;  // the kit whose calls the image's directory leads to

}  // namespace

// Parsed once on first use and kept for the whole process, so the returned reference stays valid
// from one kit to the next.
const std::vector<FakeSignature>& FakeSignatures() {
  static const std::vector<FakeSignature> rows = BuildSignatures();
  return rows;
}

// Row 1 maps to index 0; a row of 0, or one past the last row, makes at() throw std::out_of_range.
const FakeSignature& FakeSignatureRow(int row) { return FakeSignatures().at(static_cast<size_t>(row - 1)); }

FakeGame::FakeGame() {
  ok_ = ReserveFakeMemory(kFakeImageBase, kFakeImageSize + kFakeHeapSize);
  // If the reservation fails, nothing is written and the area cursors stay 0; ok() reports this.
  if (!ok_) return;
  data_next_ = Rebase(kDataArea);
  code_next_ = Rebase(kCodeArea);
  // Writes a minimal executable header: the MZ mark, the offset at 0x3C pointing to the PE mark at
  // 0x80, and the size-of-image word that SetImageSize fills in.
  const char mz[2] = {'M', 'Z'};
  Write(kFakeImageBase, mz, 2);
  WriteU32(kFakeImageBase + kPeOffsetField, kPeHeader);
  const char pe[4] = {'P', 'E', 0, 0};
  Write(kFakeImageBase + kPeHeader, pe, 4);
  SetImageSize(kFakeImageSize);
}

FakeGame::~FakeGame() {
  // The kit is unpublished first, so ServePublishedCall faults instead of reaching this kit once
  // it is gone.
  if (g_published == this) g_published = nullptr;
  // The kit reuses fixed addresses: caches keyed by game pointers would carry one
  // test's objects into the next.
  ClearObjectReaderCaches();
  ClearObjectNameCaches();
  ClearObjectCallState();
  ClearLotSnapshotCache();
  ResetLotBrowser();
  ResetNarrator();
  ClearTripState();
  ClearEventCapture();
  RestoreModelNeighbours();
  ClearClockForTests();
  ClearFakeGameFunctions();
  ClearTypeCache();
  ForgetSignatureVerdicts();
  RecordGameImage(0);
  // Released only when the reservation succeeded, with the same size the constructor asked for.
  if (ok_) ReleaseFakeMemory(kFakeImageBase, kFakeImageSize + kFakeHeapSize);
}

// Game addresses start at 0x400000 in the image, so 0x400000 maps to kFakeImageBase and kDataArea
// (0xB40000) maps to 0x10740000; addresses below 0x400000 wrap around in unsigned arithmetic.
uint32_t FakeGame::Rebase(uint32_t game_address) { return kFakeImageBase + (game_address - 0x400000); }

void FakeGame::Write(uint32_t address, const void* bytes, size_t count) { WriteFakeMemory(address, bytes, count); }

void FakeGame::WriteBytes(uint32_t address, const std::vector<uint8_t>& bytes) {
  Write(address, bytes.data(), bytes.size());
}

void FakeGame::WriteU8(uint32_t address, uint8_t value) { Write(address, &value, 1); }

void FakeGame::WriteU16(uint32_t address, uint16_t value) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Write(address, bytes, 2);
}

void FakeGame::WriteU32(uint32_t address, uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Write(address, bytes, 4);
}

uint8_t FakeGame::ReadU8(uint32_t address) const {
  uint8_t value = 0;
  ReadFakeMemory(address, &value, 1);
  return value;
}

uint32_t FakeGame::ReadU32(uint32_t address) const {
  uint8_t b[4] = {};
  ReadFakeMemory(address, b, 4);
  // b[3] is widened before the shift by 24 so that its top bit does not land in a signed int.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void FakeGame::Protect(uint32_t address, uint32_t size, PageAccess access) {
  ProtectFakeMemory(address, size, access);
}

void FakeGame::SetImageSize(uint32_t size) { WriteU32(kFakeImageBase + kPeHeader + kSizeOfImageField, size); }

void FakeGame::WriteSignatures() {
  for (const FakeSignature& s : FakeSignatures()) WriteBytes(Rebase(s.game_address), s.bytes);
}

void FakeGame::WriteSignature(int row) {
  const FakeSignature& s = FakeSignatureRow(row);
  WriteBytes(Rebase(s.game_address), s.bytes);
}

void FakeGame::SetGlobal(uint32_t game_address, uint32_t value) { WriteU32(Rebase(game_address), value); }

void FakeGame::SetGlobalByte(uint32_t game_address, uint8_t value) { WriteU8(Rebase(game_address), value); }

uint32_t FakeGame::Alloc(uint32_t size) {
  const uint32_t address = heap_next_;
  // A zero-size request still takes one byte, so every call returns a distinct address. On a fresh
  // heap, Alloc(0) returns kFakeHeapBase and moves the cursor to kFakeHeapBase + 8, and a
  // following Alloc(13) moves it another 16.
  heap_next_ = AlignUp(heap_next_ + (size == 0 ? 1 : size), 8);
  // Aborting ends the whole test run rather than handing out an address past the reserved heap.
  if (heap_next_ > kFakeHeapBase + kFakeHeapSize) std::abort();  // a test asked for too much
  return address;
}

uint32_t FakeGame::NewText(const std::string& bytes) {
  const uint32_t address = Alloc(static_cast<uint32_t>(bytes.size()) + 1);
  Write(address, bytes.data(), bytes.size());
  return address;
}

uint32_t FakeGame::NewGameString(const std::string& text) {
  FakeStringLayout layout;
  layout.size = static_cast<uint32_t>(text.size());
  // Up to 15 bytes fit inline with capacity 15. Longer text goes to the heap, and capacity becomes
  // the size with its low four bits set: a 20-byte text gets capacity 31, and a 40-byte text gets
  // 47.
  if (text.size() <= 15) {
    layout.capacity = 15;
    layout.inline_text = text;
  } else {
    layout.capacity = static_cast<uint32_t>(text.size()) | 15;
    layout.text_pointer = NewText(text);
  }
  return NewStringRecord(layout);
}

uint32_t FakeGame::NewStringRecord(const FakeStringLayout& layout) {
  const uint32_t address = Alloc(24);
  PlaceStringRecord(address, layout);
  return address;
}

void FakeGame::PlaceStringRecord(uint32_t address, const FakeStringLayout& layout) {
  uint8_t first[16] = {};
  // Copies at most 16 inline bytes and zero-pads the rest. A non-zero text pointer then overwrites
  // bytes 0-3, and size and capacity always go to +16 and +20.
  std::memcpy(first, layout.inline_text.data(), std::min<size_t>(16, layout.inline_text.size()));
  Write(address, first, 16);
  if (layout.text_pointer != 0) WriteU32(address, layout.text_pointer);
  WriteU32(address + 16, layout.size);
  WriteU32(address + 20, layout.capacity);
}

uint32_t FakeGame::ImageData(uint32_t size) {
  const uint32_t address = data_next_;
  // Advances in 4-byte steps; the abort keeps records from spilling past kDataAreaEnd.
  data_next_ = AlignUp(data_next_ + size, 4);
  if (data_next_ > Rebase(kDataAreaEnd)) std::abort();  // more classes than the area holds
  return address;
}

// MSVC's 32-bit type descriptor: the type_info table, a spare word, the name.
uint32_t FakeGame::TypeDescriptor(const std::string& name) {
  // Descriptors are cached by plain name, so a class and every class that names it as a base point
  // to the same descriptor. The record is 8 bytes of header plus the decorated name and its NUL,
  // and the spare word at +4 is not written.
  const auto it = descriptors_.find(name);
  if (it != descriptors_.end()) return it->second;
  const std::string decorated = DecoratedName(name);
  const uint32_t address = ImageData(8 + static_cast<uint32_t>(decorated.size()) + 1);
  WriteU32(address, Rebase(kTypeInfoTable));
  Write(address + 8, decorated.c_str(), decorated.size() + 1);
  descriptors_[name] = address;
  return address;
}

FakeClass FakeGame::DefineClass(const FakeClassSpec& spec) {
  FakeClass cls;
  cls.slots = spec.slots;
  cls.type_descriptor = TypeDescriptor(spec.name);
  // The class itself comes first, then its bases in the spec's order. Each of them gets a new
  // 28-byte base descriptor on every DefineClass call, with only its type descriptor word written.
  std::vector<std::string> names{spec.name};
  names.insert(names.end(), spec.bases.begin(), spec.bases.end());
  // Base class descriptors (28 bytes: type descriptor, contained bases, member
  // displacement, attributes), then the array of pointers to them.
  std::vector<uint32_t> descriptors;
  for (const std::string& n : names) {
    const uint32_t d = ImageData(28);
    WriteU32(d, TypeDescriptor(n));
    descriptors.push_back(d);
  }
  cls.base_array = ImageData(4 * static_cast<uint32_t>(descriptors.size()));
  for (size_t i = 0; i < descriptors.size(); ++i) WriteU32(cls.base_array + 4 * static_cast<uint32_t>(i), descriptors[i]);
  // Class hierarchy descriptor: signature, attributes, base count, base array.
  cls.hierarchy = ImageData(16);
  // The count includes the class itself, so a spec with two bases records 3 here and the base
  // array holds 3 pointers; the signature and attribute words are not written.
  WriteU32(cls.hierarchy + 8, static_cast<uint32_t>(names.size()));
  WriteU32(cls.hierarchy + 12, cls.base_array);
  // Complete object locator: signature 0, offset, constructor offset, type
  // descriptor, hierarchy descriptor.
  cls.locator = ImageData(20);
  WriteU32(cls.locator + 12, cls.type_descriptor);
  WriteU32(cls.locator + 16, cls.hierarchy);
  // Reserves one word more than the slot count: the locator pointer goes first and the returned
  // vtable starts after it, so vtable - 4 holds the locator. Slot words are not written here, only
  // by SetSlot.
  const uint32_t table = ImageData(4 * static_cast<uint32_t>(spec.slots + 1));
  WriteU32(table, cls.locator);
  cls.vtable = table + 4;
  return cls;
}

uint32_t FakeGame::NewObject(const FakeClass& cls, uint32_t size) { return NewObjectWithTable(cls.vtable, size); }

uint32_t FakeGame::NewObjectWithTable(uint32_t vtable, uint32_t size) {
  // At least 4 bytes are allocated, so the virtual table pointer at +0 always fits.
  const uint32_t object = Alloc(size < 4 ? 4 : size);
  WriteU32(object, vtable);
  return object;
}

void FakeGame::SetSlot(const FakeClass& cls, int slot, uint32_t function) {
  // Valid slots run from 0 to cls.slots - 1, the words that DefineClass reserved after the
  // locator.
  if (slot < 0 || slot >= cls.slots) std::abort();  // outside the table the kit made
  WriteU32(cls.vtable + 4 * static_cast<uint32_t>(slot), function);
}

uint32_t FakeGame::NewFunctionAddress() {
  const uint32_t address = code_next_;
  // Each fake function gets 16 bytes, so the code area holds 0x40000 / 16 = 16384 addresses before
  // the abort below.
  code_next_ += 16;
  if (code_next_ > Rebase(kDataArea)) std::abort();
  return address;
}

void FakeGame::OnCall(uint32_t process_address, FakeFunctionBody body) {
  // Each body lives behind a unique_ptr so that its address, passed as the call context, stays
  // fixed while the map grows. Calling OnCall again for the same address replaces the body and
  // registers the new pointer.
  auto& slot = functions_[process_address];
  slot = std::make_unique<FakeFunctionBody>(std::move(body));
  // The capture-free lambda converts to a plain function pointer, and the context pointer carries
  // the body it runs.
  RegisterFakeGameFunction(
      process_address, [](void* context, const GameCall& call) { return (*static_cast<FakeFunctionBody*>(context))(call); },
      slot.get());
}

void FakeGame::OnGameCall(uint32_t game_address, FakeFunctionBody body) { OnCall(Rebase(game_address), std::move(body)); }

void FakeGame::Fault() { RaiseFakeGameFault(); }

void FakeGame::PublishCalls() {
  g_published = this;
  FakeCallDirectory directory;
  // The directory is copied byte for byte into the image at kFakeCallDirectoryOffset. It holds the
  // mark and two static entry points, whose only link back to this kit is g_published.
  directory.mark = kFakeCallDirectoryMark;
  directory.serves = &FakeGame::ServesPublished;
  directory.call = &FakeGame::ServePublishedCall;
  Write(kFakeImageBase + kFakeCallDirectoryOffset, &directory, sizeof directory);
}

bool FakeGame::ServesPublished(uint32_t process_address) {
  // True only while some kit is published and that kit has a body for exactly this process
  // address.
  return g_published != nullptr && g_published->functions_.count(process_address) != 0;
}

// Runs on the other copy's guarded call: a fault here ends that call.
uint32_t FakeGame::ServePublishedCall(const GameCall* call) {
  // Fault never returns, so a missing kit or an unknown address ends the other copy's call as a
  // fault before anything is dereferenced.
  if (g_published == nullptr) Fault();
  const auto found = g_published->functions_.find(call->function);
  if (found == g_published->functions_.end()) Fault();
  return (*found->second)(*call);
}
