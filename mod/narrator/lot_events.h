// What happens on the lot around the family: visitors arriving and leaving, bills
// in the mailbox, vehicles honking outside, objects somebody took away.
//
// Each poller is a reader that fills a small record from the game and a step that
// turns the record, the narrator's memory and the time into lines; the Narrate*
// functions join the two and speak the lines by the narrator's level.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "mod/game/objects/household.h"
#include "mod/narrator/event_capture.h"
#include "mod/narrator/narrator_output.h"

// One person from outside the household in one visitor poll.
struct SeenPerson {
  uint32_t object = 0;
  bool readable = false;  // false: only the pointer is known this time
  int32_t id = 0;
  std::string name;  // trimmed game name as read now; read for new and unannounced visitors
  // Read only for a person the visitors map does not hold yet.
  std::string role_name;
  bool pizza = false;
  bool ghost = false;
  std::string came_for;
};

// The persons on the lot that are not of the household, in the game's order.
std::vector<SeenPerson> ReadVisitors(const HouseholdIds& household, const NarratorState& state);
void StepVisitors(const std::vector<SeenPerson>& seen, NarratorState& state, uint64_t now, NarratedLines& out);

// The object ids of the bills lying on the lot.
std::set<int32_t> ReadBills();
void StepBills(const std::set<int32_t>& bills, NarratorState& state, uint64_t now, NarratedLines& out);

// definition: the honking object's definition name, empty when unreadable.
void StepSound(const SoundEvent& event, const std::string& definition, bool on_trip, NarratorState& state,
               uint64_t now, NarratedLines& out);
NarratedLine ObjectGoneLine(const ObjectGoneEvent& event);

// Every tick; at most every 100 ms and 1000 ms.
void NarrateVisitors(const HouseholdIds& household);
void NarrateBills();
void NarrateSound(const SoundEvent& event);
void NarrateObjectGone(const ObjectGoneEvent& event);

// The family is away on a trip (a trip screen, or the neighbourhood's travel view,
// was seen): traffic honks are not theirs. Outlives the narrator's reset.
bool OnTrip();
void SetOnTrip(bool on_trip);
