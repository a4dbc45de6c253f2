/*
 * Fakes the game's sim functions and its pie menus. FakeSims writes each function's signature row
 * and registers a handler through counted, which tallies calls, faults where FaultIn asked, and
 * answers from sims_ by id; unknown ids get 0 or an empty name. The action queue is a vector at a
 * rebased global with begin, end and storage-end words, and Append grows it like a standard
 * vector. InstallFormatter builds a two-object chain whose last call writes an hour text.
 * FakePieMenus records SetSelection and EndModal calls and closes a menu by making return_to_
 * active.
 */
#include "fakegame/fake_sims.h"

#include <cstring>

using namespace fake_sim_functions;

namespace {

constexpr uint32_t kQueueVector = 0xA61EC0;
constexpr uint32_t kFormatter = 0xA7F464;
constexpr uint32_t kSimSkillTable = 0x98ACA0;
constexpr uint32_t kPetSkillTable = 0x98B02C;
constexpr uint32_t kEntrySize = 40;
constexpr int kSetSelectionSlot = 102;
constexpr int kEndModalSlot = 147;
constexpr uint32_t kSetSelection = 0x6EC760;
constexpr uint32_t kEndModal = 0x6EB930;

template <class T>
T* ModPointer(GameArg arg) {
  // The argument is an address in the mod's own memory, so it is used directly and not read
  // through FakeGame.
  return reinterpret_cast<T*>(arg);
}

// The first argument is truncated to 32 bits and then read as signed, so 0xFFFFFFFF becomes -1.
int32_t IdOf(const GameCall& call) { return static_cast<int32_t>(static_cast<uint32_t>(call.args[0])); }

// Nothing is written when no signature has this address.
void WriteRow(FakeGame& game, uint32_t game_address) {
  for (const FakeSignature& s : FakeSignatures())
    if (s.game_address == game_address) game.WriteSignature(s.row);
}

// A GameStdString in the mod's memory filled as the game fills one.
void FillModString(FakeGame& game, GameArg arg, const std::string& text) {
  uint8_t* record = ModPointer<uint8_t>(arg);
  const uint32_t size = static_cast<uint32_t>(text.size());
  // Text of up to 15 bytes is stored inline with capacity 15. Longer text is stored in a game text
  // block whose pointer fills the first 4 bytes, with capacity size|15; for example, a size of 20
  // gives a capacity of 31.
  uint32_t capacity = 15;
  std::memset(record, 0, 16);
  if (size <= 15) {
    std::memcpy(record, text.data(), size);
  } else {
    capacity = size | 15;
    const uint32_t pointer = game.NewText(text);
    std::memcpy(record, &pointer, 4);
  }
  // The size goes at +16 and the capacity at +20 of the 24-byte record.
  std::memcpy(record + 16, &size, 4);
  std::memcpy(record + 20, &capacity, 4);
}

}  // namespace

FakeSims::FakeSims(FakeGame& game) : game_(game) {
  for (uint32_t f : {kPersonData, kState, kRelationship, kSkill, kJob, kPerson, kName, kBio, kQueue, kQueueEntryDestroy,
                     kFamilyMemberId, kSelectedNeighborId})
    WriteRow(game_, f);
  // The queue starts empty (begin equals end) with room for two entries.
  const uint32_t storage = game_.Alloc(2 * kEntrySize);
  SetVector(storage, storage, storage + 2 * kEntrySize);
  // The sim table gets the words 10 to 15 and the pet table gets 20 to 22.
  for (uint32_t i = 0; i < 6; ++i) game_.WriteU32(FakeGame::Rebase(kSimSkillTable) + 4 * i, 10 + i);
  for (uint32_t i = 0; i < 3; ++i) game_.WriteU32(FakeGame::Rebase(kPetSkillTable) + 4 * i, 20 + i);
  Install();
}

int FakeSims::calls(uint32_t game_address) const {
  const auto it = calls_.find(game_address);
  return it == calls_.end() ? 0 : it->second;
}

int FakeSims::name_calls(int32_t id) const {
  const auto it = name_calls_.find(id);
  return it == name_calls_.end() ? 0 : it->second;
}

void FakeSims::ClearCalls() {
  calls_.clear();
  name_calls_.clear();
  destroyed_.clear();
}

// For kQueue the count is the number of entries appended before the fault. Any other listed
// function faults on every call, whatever the count.
void FakeSims::FaultIn(uint32_t game_address, int after_entries) { faults_[game_address] = after_entries; }

bool FakeSims::Faults(uint32_t game_address) { return faults_.count(game_address) != 0; }

uint32_t FakeSims::vector() const { return FakeGame::Rebase(kQueueVector); }

void FakeSims::SetVector(uint32_t begin, uint32_t end, uint32_t storage_end) {
  game_.WriteU32(vector(), begin);
  game_.WriteU32(vector() + 4, end);
  game_.WriteU32(vector() + 8, storage_end);
}

// Every bit of the first byte at the function's address is inverted, so that byte no longer
// matches the signature row written there.
void FakeSims::BreakRow(uint32_t game_address) {
  const uint32_t at = FakeGame::Rebase(game_address);
  game_.WriteU8(at, static_cast<uint8_t>(game_.ReadU8(at) ^ 0xFF));
}

uint32_t FakeSims::WriteEntry(uint32_t at, const FakeQueueItem& item) {
  // The entry is zeroed first, so an entry without an interaction keeps a null pointer at +12.
  for (uint32_t i = 0; i < kEntrySize; i += 4) game_.WriteU32(at + i, 0);
  game_.WriteU8(at + 9, item.active);
  if (item.has_interaction) {
    const uint32_t action = game_.Alloc(32);
    game_.WriteU32(action + 12, item.target);
    game_.WriteU32(action + 28, static_cast<uint32_t>(item.priority));
    game_.WriteU32(at + 12, action);
  }
  // The name record at +16 follows FillModString's rule: inline for up to 15 bytes, otherwise a
  // text pointer with capacity size|15.
  FakeStringLayout layout;
  layout.size = static_cast<uint32_t>(item.name.size());
  if (item.name.size() <= 15) {
    layout.inline_text = item.name;
  } else {
    layout.capacity = layout.size | 15;
    layout.text_pointer = game_.NewText(item.name);
  }
  game_.PlaceStringRecord(at + 16, layout);
  return at;
}

void FakeSims::Append(const FakeQueueItem& item) {
  uint32_t begin = game_.ReadU32(vector());
  uint32_t end = game_.ReadU32(vector() + 4);
  uint32_t storage_end = game_.ReadU32(vector() + 8);
  // A full vector moves to a block of twice the old storage plus one entry. The initial 80 bytes
  // hold two entries, so the third append grows the storage to 200 bytes, which is five entries.
  if (end + kEntrySize > storage_end) {
    // The game grows the storage as any vector does: a new block, the old entries moved.
    const uint32_t used = end - begin;
    const uint32_t capacity = 2 * (storage_end - begin) + kEntrySize;
    const uint32_t fresh = game_.Alloc(capacity);
    for (uint32_t i = 0; i < used; ++i) game_.WriteU8(fresh + i, game_.ReadU8(begin + i));
    begin = fresh;
    end = fresh + used;
    storage_end = fresh + capacity;
  }
  WriteEntry(end, item);
  SetVector(begin, end + kEntrySize, storage_end);
}

void FakeSims::AppendGameEntry(const FakeQueueItem& item) { Append(item); }

void FakeSims::Install() {
  auto counted = [this](uint32_t f, std::function<uint32_t(const GameCall&)> body) {
    game_.OnGameCall(f, [this, f, body](const GameCall& call) -> uint32_t {
      ++calls_[f];
      // kQueue is exempt here because its body faults part way through, after the requested number
      // of appends.
      if (f != kQueue && Faults(f)) FakeGame::Fault();
      return body(call);
    });
  };
  counted(kPersonData, [this](const GameCall& call) -> uint32_t {
    const auto it = sims_.find(IdOf(call));
    if (it == sims_.end()) return 0;
    // Each call allocates a new block and copies the sim's 201 data words into it as 16-bit
    // values.
    const uint32_t data = game_.Alloc(2 * 201);
    for (uint32_t i = 0; i < 201; ++i) game_.WriteU16(data + 2 * i, static_cast<uint16_t>(it->second.data[i]));
    return data;
  });
  counted(kState, [this](const GameCall& call) -> uint32_t {
    const auto it = sims_.find(IdOf(call));
    if (it == sims_.end()) return 0;
    const uint32_t record = game_.Alloc(64);
    game_.Write(record, it->second.motives, sizeof it->second.motives);
    return record;
  });
  counted(kRelationship, [this](const GameCall& call) -> uint32_t {
    const auto it = sims_.find(IdOf(call));
    if (it == sims_.end()) return 0;
    const auto other = it->second.relationships.find(static_cast<int32_t>(static_cast<uint32_t>(call.args[1])));
    if (other == it->second.relationships.end()) return 0;
    // The third argument is a block in the mod's memory. The pair's first value goes to +12 and
    // its second to +8. The block is left untouched when the sim or the other id is unknown, and
    // the result is 0 in every case.
    uint8_t* block = ModPointer<uint8_t>(call.args[2]);
    std::memcpy(block + 12, &other->second.first, 4);
    std::memcpy(block + 8, &other->second.second, 4);
    return 0;
  });
  counted(kSkill, [this](const GameCall& call) -> uint32_t {
    const auto it = sims_.find(IdOf(call));
    if (it == sims_.end()) return 0;
    const auto need = it->second.promotion.find(static_cast<int32_t>(static_cast<uint32_t>(call.args[1])));
    return need == it->second.promotion.end() ? 0 : static_cast<uint32_t>(need->second);
  });
  counted(kJob, [this](const GameCall& call) -> uint32_t {
    const auto it = sims_.find(IdOf(call));
    if (it == sims_.end() || !it->second.has_job) return 0;
    const uint32_t job = game_.Alloc(80);
    // The job start is written at +72 and the job end at +76; a sim without a job gets 0.
    game_.WriteU32(job + 72, static_cast<uint32_t>(it->second.job_start));
    game_.WriteU32(job + 76, static_cast<uint32_t>(it->second.job_end));
    return job;
  });
  counted(kPerson, [this](const GameCall& call) -> uint32_t {
    const auto it = sims_.find(IdOf(call));
    return it == sims_.end() ? 0 : it->second.person;
  });
  counted(kName, [this](const GameCall& call) -> uint32_t {
    // The id is counted before the lookup, so names asked for unknown ids are tallied too.
    ++name_calls_[IdOf(call)];
    const auto it = sims_.find(IdOf(call));
    FillModString(game_, call.args[1], it == sims_.end() ? std::string() : it->second.name);
    return 0;
  });
  counted(kBio, [this](const GameCall& call) -> uint32_t {
    const auto it = sims_.find(IdOf(call));
    if (it == sims_.end() || !it->second.has_bio) return 0;
    return game_.NewGameString(it->second.bio);
  });
  counted(kQueue, [this](const GameCall& call) -> uint32_t {
    // The second argument must be the queue vector's own address. When a fault count N is set, the
    // fault fires before entry N is appended: with N = 2 and three items, two are appended and
    // then the call faults. A count at or past the queue's size faults after every item has been
    // appended.
    if (static_cast<uint32_t>(call.args[1]) != vector()) FakeGame::Fault();
    const auto fault = faults_.find(kQueue);
    const auto it = sims_.find(IdOf(call));
    int appended = 0;
    if (it != sims_.end()) {
      for (const FakeQueueItem& item : it->second.queue) {
        if (fault != faults_.end() && appended == fault->second) FakeGame::Fault();
        Append(item);
        ++appended;
      }
    }
    if (fault != faults_.end()) FakeGame::Fault();
    return 0;
  });
  counted(kFamilyMemberId, [this](const GameCall& call) -> uint32_t {
    const int32_t index = IdOf(call);
    if (record_household_) household_calls_.push_back(index);
    // The hook runs before the fault check, so it runs even for the index that faults. An index
    // outside household_ gives -1.
    if (during_household_) during_household_();
    if (index == household_fault_at_) FakeGame::Fault();
    const bool listed = index >= 0 && static_cast<size_t>(index) < household_.size();
    return static_cast<uint32_t>(listed ? household_[static_cast<size_t>(index)] : -1);
  });
  counted(kSelectedNeighborId, [this](const GameCall& call) -> uint32_t {
    // This function must be a cdecl call with no arguments.
    if (call.form != GameCallForm::kCdecl || call.count != 0) FakeGame::Fault();
    return static_cast<uint32_t>(selected_);
  });
  counted(kQueueEntryDestroy, [this](const GameCall& call) -> uint32_t {
    if (call.form != GameCallForm::kThiscall) FakeGame::Fault();
    // The destroyed entry's this pointer is recorded; nothing in memory changes.
    destroyed_.push_back(static_cast<uint32_t>(call.self));
    return 0;
  });
}

void FakeSims::Select(int32_t id) {
  selected_ = id;
  for (const auto& [sim_id, sim] : sims_) {
    if (sim.person == 0) continue;
    // Bit 0x02 of the word at +276 is set for the chosen sim and cleared for each other sim:
    // chosen flags of 0x05 become 0x07. Sims without a person are skipped.
    const uint32_t flags = game_.ReadU32(sim.person + 276);
    game_.WriteU32(sim.person + 276, sim_id == id ? (flags | 0x02) : (flags & ~0x02u));
  }
}

void FakeSims::InstallFormatter(bool tables_in_image) {
  const FakeClass outer = game_.DefineClass({"cFakeTimeFormatter", {}, 2});
  const FakeClass inner = game_.DefineClass({"cFakeHourWording", {}, 33});
  const uint32_t give = game_.NewFunctionAddress();
  const uint32_t write = game_.NewFunctionAddress();
  game_.SetSlot(outer, 1, give);
  game_.SetSlot(inner, 32, write);
  uint32_t outer_table = outer.vtable;
  uint32_t inner_table = inner.vtable;
  // Without image tables, heap blocks stand in for the class tables, holding the same functions at
  // slot 1 (+4) and slot 32 (+128).
  if (!tables_in_image) {
    outer_table = game_.Alloc(8);
    game_.WriteU32(outer_table + 4, give);
    inner_table = game_.Alloc(33 * 4);
    game_.WriteU32(inner_table + 128, write);
  }
  const uint32_t wording = game_.NewObjectWithTable(inner_table);
  const uint32_t formatter = game_.NewObjectWithTable(outer_table);
  game_.SetGlobal(kFormatter, formatter);
  // The formatter global's slot 1 returns the wording object, whose slot 32 writes the hour: an
  // argument of 7 gives "7 o'clock". Both calls are counted.
  game_.OnCall(give, [this, wording](const GameCall&) -> uint32_t {
    ++formatter_calls_;
    return wording;
  });
  game_.OnCall(write, [this](const GameCall& call) -> uint32_t {
    ++formatter_calls_;
    FillModString(game_, call.args[0], std::to_string(static_cast<int32_t>(call.args[1])) + " o'clock");
    return 0;
  });
}

FakePieMenus::FakePieMenus(FakeGame& game, FakeWindows& windows) : game_(game), windows_(windows) {
  const FakeClass pie = windows_.Class("cTSPieMenu");
  // The pie menu class's slots 102 and 147 point at the rebased game addresses, whose signature
  // rows are written so that those calls reach the handlers below.
  game_.SetSlot(pie, kSetSelectionSlot, FakeGame::Rebase(kSetSelection));
  game_.SetSlot(pie, kEndModalSlot, FakeGame::Rebase(kEndModal));
  WriteRow(game_, kSetSelection);
  WriteRow(game_, kEndModal);
  game_.OnGameCall(kSetSelection, [this](const GameCall& call) -> uint32_t {
    // A SetSelection call must be a thiscall with two arguments. With a flag of 1, the menu closes
    // before choose_ receives the menu and the chosen index.
    if (fault_set_ || call.form != GameCallForm::kThiscall || call.count != 2) FakeGame::Fault();
    const Selection s{static_cast<int32_t>(static_cast<uint32_t>(call.args[0])), static_cast<uint8_t>(call.args[1])};
    selections_.push_back(s);
    if (s.flag == 1) {
      Close();
      if (choose_) choose_(static_cast<uint32_t>(call.self), s.index);
    }
    return 0;
  });
  game_.OnGameCall(kEndModal, [this](const GameCall& call) -> uint32_t {
    if (call.form != GameCallForm::kThiscall || call.count != 1) FakeGame::Fault();
    // The end code is recorded and the menu is closed.
    end_codes_.push_back(static_cast<int32_t>(static_cast<uint32_t>(call.args[0])));
    Close();
    return 0;
  });
}

// Only the records are emptied; the hooks and return_to_ are kept.
void FakePieMenus::Clear() {
  selections_.clear();
  end_codes_.clear();
}

void FakePieMenus::Close() { windows_.SetActive(return_to_); }
