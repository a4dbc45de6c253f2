// Game events caught inside the game's own calls (balloons, objects created and
// removed, sounds), copied into small records and queued for the narrator's tick.
// Called by the core's detours on the game's UI thread; nothing here speaks.
//
// Also kept here: which Sims an urn or the Grim Reaper brought onto the lot (for the
// visitor lines), and the readers of the game's object records these bodies share
// with the narrator.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "mod/core/detour_neighbours.h"

// A balloon queued for narration.
struct BalloonEvent {
  int32_t object_id = 0;
  int32_t group = 0;
  int32_t icon = 0;
  int32_t kind = 0;  // 0 to 3
  uint8_t crossed_out = 0;
  uint8_t important = 0;  // shown by tree 398
  int32_t person_index = 0;
  int32_t second_index = -1;
  int32_t stack_object_id = 0;
  int32_t tree_id = 0;
};

// An object somebody took off the lot.
struct ObjectGoneEvent {
  std::string taker;  // the Sim who took it; empty when the remover is no Sim
  std::string name;   // the object's game name
  int32_t value = 0;  // its sale value
};

// A honk the narrator may word.
struct SoundEvent {
  int32_t kind = 0;  // the honk pattern's kind
  std::string name;  // the game's sound event name
  int32_t object_id = 0;
};

// Sound event names that are honks, tried in order; the first match wins.
struct HonkPattern {
  const char* pattern;
  int32_t kind;
};
constexpr int32_t kHonkCarpool = 0;
constexpr int32_t kHonkSchoolBus = 1;
constexpr int32_t kHonkPolice = 2;
extern const HonkPattern HonkPatterns[3];

// Each queue holds at most this many events.
constexpr size_t kEventQueueCap = 64;
// Sound names logged once each in development mode, up to this many.
constexpr size_t kMaxLoggedSoundNames = 2000;

// Who arrived by an urn or came with the Grim Reaper, for the object module they
// belong to (emptied when another module shows up).
struct ArrivalRecords {
  uint32_t module = 0;
  std::set<int32_t> ghost_ids;
  std::map<int32_t, std::string> reaper_for;  // Reaper's object id -> the Sim it came for
};

// Game pointers as the hooked functions received them: the object running the
// tree, the tree's stack frame, the primitive instruction or its operand.
void ReadBalloonPrimitive(uint32_t object, uint32_t frame, uint32_t operand, BalloonCapture* capture);
void QueueBalloon(const BalloonCapture& capture);
// Before the game runs primitive 18 (remove an object instance).
void OnObjectRemoved(uint32_t object, uint32_t frame, uint32_t instruction);
// After the game ran primitive 42 (create a new object instance).
void OnSimCreated(uint32_t object, uint32_t frame);
// Before the game plays a sound event: the address of its name as the game passed
// it, and its 16-bit object id sign-extended.
void OnSoundEvent(uint32_t name, int32_t object_id);

// False for a null object, a damaged or empty balloon list, or a first record that
// shows nothing.
bool ReadBalloonState(uint32_t object, BalloonState& out);
// The object with that id in the given object's own object module; 0 when none.
uint32_t ObjectByIdFrom(uint32_t object, int32_t id);

// The whole queue handed over (a swap: out must come empty, and its capacity goes to
// the queue).
void TakeBalloonEvents(std::vector<BalloonEvent>& out);
void TakeObjectGoneEvents(std::vector<ObjectGoneEvent>& out);
void TakeSoundEvents(std::vector<SoundEvent>& out);

// The object's game name, else its definition name; empty when it cannot be read.
std::string EventObjectName(uint32_t object);
// Attribute word index of the object's attribute array; 0 when it cannot be read.
uint16_t ReadObjectAttribute(uint32_t object, int index);
// "*" stands for any run of characters, every other character for itself.
bool GlobMatch(std::string_view pattern, std::string_view text);

bool IsUrnGhost(uint32_t person);
std::string ReaperTarget(uint32_t person);

const ArrivalRecords& CurrentArrivalRecords();
// The library's load-time state: empty queues, records and sound-name log (tests).
void ClearEventCapture();
