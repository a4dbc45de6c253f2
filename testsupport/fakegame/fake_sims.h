// The neighbourhood's Sims behind the game's ten Sim functions (person data,
// motives, relationships, skills, job, person object, name, biography, action
// queue and the queue entry's destructor), the household behind FamilyMemberId,
// the time formatter, and the pie menu's SetSelection and EndModal slots.
//
// Written from the game's documented layouts as this kit's own numbers, never from
// the mod's constants, so that a copying mistake in the mod shows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"

struct FakeQueueItem {
  std::string name;
  uint8_t active = 0;
  bool has_interaction = true;
  int32_t priority = 0;
  uint32_t target = 0;  // an object or person, 0 for none
};

struct FakeSim {
  std::string name;  // game code page
  std::string bio;
  bool has_bio = true;
  std::vector<int16_t> data = std::vector<int16_t>(201, 0);
  float motives[16] = {};
  std::map<int32_t, std::pair<int32_t, int32_t>> relationships;  // other -> (+12, +8)
  bool has_job = false;
  int32_t job_start = 0;
  int32_t job_end = 0;
  std::map<int32_t, int32_t> promotion;  // person-data index -> need
  uint32_t person = 0;
  std::vector<FakeQueueItem> queue;
};

// The ten functions' game addresses, as this kit knows them.
namespace fake_sim_functions {
constexpr uint32_t kPersonData = 0x43A480;
constexpr uint32_t kState = 0x43AEC0;
constexpr uint32_t kRelationship = 0x43B9C0;
constexpr uint32_t kSkill = 0x43BC30;
constexpr uint32_t kJob = 0x43AC50;
constexpr uint32_t kPerson = 0x43ABD0;
constexpr uint32_t kName = 0x43AF20;
constexpr uint32_t kBio = 0x43A4E0;
constexpr uint32_t kQueue = 0x43B230;
constexpr uint32_t kQueueEntryDestroy = 0x438700;
constexpr uint32_t kFamilyMemberId = 0x43B3B0;
constexpr uint32_t kSelectedNeighborId = 0x43BBA0;
}  // namespace fake_sim_functions

class FakeSims {
 public:
  // Writes the eleven rows' first bytes, registers the functions, lays out the
  // empty queue vector (storage for two entries) and the skill index tables
  // (Sim skills at person-data words 10 to 15, pet skills at 20 to 22).
  explicit FakeSims(FakeGame& game);
  FakeSims(const FakeSims&) = delete;
  FakeSims& operator=(const FakeSims&) = delete;

  FakeSim& Sim(int32_t id) { return sims_[id]; }
  void Forget(int32_t id) { sims_.erase(id); }

  // How often each function (game address) was called, and NeighborName per id.
  int calls(uint32_t game_address) const;
  int name_calls(int32_t id) const;
  void ClearCalls();
  // The next calls of this function fault (after appending this many entries, for SimQueue).
  void FaultIn(uint32_t game_address, int after_entries = 0);
  // The queue vector's three words (process addresses).
  uint32_t vector() const;
  void SetVector(uint32_t begin, uint32_t end, uint32_t storage_end);
  // A game entry placed in the vector (as the game's own panel leaves them).
  void AppendGameEntry(const FakeQueueItem& item);
  const std::vector<uint32_t>& destroyed() const { return destroyed_; }
  // Breaks one row's first bytes, so that its check fails.
  void BreakRow(uint32_t game_address);

  // FamilyMemberId: member index i answers the i-th id, an index beyond the list -1.
  // A fault at a chosen index (-1: none); an action run inside every call (the game
  // may run anything meanwhile). The indexes asked are kept while recording is on.
  void SetHousehold(const std::vector<int32_t>& ids) { household_ = ids; }
  void FaultHouseholdAt(int32_t index) { household_fault_at_ = index; }
  void DuringHouseholdCall(std::function<void()> action) { during_household_ = std::move(action); }
  const std::vector<int32_t>& household_calls() const { return household_calls_; }
  void ClearHouseholdCalls() { household_calls_.clear(); }
  void RecordHouseholdCalls(bool on) { record_household_ = on; }

  // The selected Sim: SelectedNeighborId answers its id (-1 at first), and its person
  // alone carries the selection bit 0x02 of the person flags (+276).
  void Select(int32_t id);

  // The time formatter at 0xA7F464: slot 1 of its table gives the wording object,
  // whose slot at byte 128 writes "<hour> o'clock". tables_in_image false puts both
  // tables on the heap.
  void InstallFormatter(bool tables_in_image = true);
  int formatter_calls() const { return formatter_calls_; }

 private:
  uint32_t Pointer(int32_t id, uint32_t& cache, const std::function<uint32_t(FakeSim&)>& make);
  uint32_t WriteEntry(uint32_t at, const FakeQueueItem& item);
  void Append(const FakeQueueItem& item);
  void Install();
  bool Faults(uint32_t game_address);

  FakeGame& game_;
  std::map<int32_t, FakeSim> sims_;
  std::map<uint32_t, int> calls_;
  std::map<int32_t, int> name_calls_;
  std::map<uint32_t, int> faults_;  // function -> entries to append first; absent: no fault
  std::vector<uint32_t> destroyed_;
  int formatter_calls_ = 0;
  std::vector<int32_t> household_;
  int32_t household_fault_at_ = -1;
  int32_t selected_ = -1;
  std::function<void()> during_household_;
  std::vector<int32_t> household_calls_;
  bool record_household_ = true;
};

// The pie menu's SetSelection (slot 102) and EndModal (slot 147) in the cTSPieMenu
// class of this window tree. SetSelection records (index, flag); a flag of 1 and
// EndModal close the menu: the active window goes back to the one given.
class FakePieMenus {
 public:
  struct Selection {
    int32_t index;
    uint8_t flag;
    bool operator==(const Selection& o) const { return index == o.index && flag == o.flag; }
  };
  FakePieMenus(FakeGame& game, FakeWindows& windows);
  void SetReturnWindow(uint32_t window) { return_to_ = window; }
  // Run when an entry is chosen (flag 1): the game queues it for the selected Sim.
  void OnChoose(std::function<void(uint32_t menu, int32_t index)> choose) { choose_ = std::move(choose); }
  void FaultSetSelection(bool fault) { fault_set_ = fault; }
  const std::vector<Selection>& selections() const { return selections_; }
  const std::vector<int32_t>& end_codes() const { return end_codes_; }
  void Clear();

 private:
  void Close();

  FakeGame& game_;
  FakeWindows& windows_;
  uint32_t return_to_ = 0;
  bool fault_set_ = false;
  std::function<void(uint32_t, int32_t)> choose_;
  std::vector<Selection> selections_;
  std::vector<int32_t> end_codes_;
};
