// Readers of a Sim's data through the game's own functions, keyed by the Sim's
// neighbour id (-1: none). Every reader answers its neutral value (false, -1, 0,
// empty) when the id is negative, the function's row did not match, the call
// faulted or the game gave nothing; none of them logs or speaks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/screens/screen_records.h"

// Person-data word at index 0 to 200.
bool ReadPersonDataWord(int32_t neighbor_id, int32_t index, int16_t& word);
bool ReadPersonalityTraits(int32_t neighbor_id, PersonalityTraits& traits);
// Skill code 0 to 5 (a Sim's) or 100 to 102 (a pet's); the value 0 to 1000.
bool ReadSkillValue(int32_t neighbor_id, int32_t skill_code, int32_t& value);
bool ReadPromotionNeed(int32_t neighbor_id, int32_t skill, int32_t& need);
bool ReadJobHours(int32_t neighbor_id, int32_t& start, int32_t& end);
// The game's wording of an hour of the day, else "7:00".
std::string HourText(int32_t hour);

std::string NeighborNameCached(int32_t neighbor_id);
// Called on every screen change: ids name other Sims in another neighbourhood, so
// the names go when the game's neighbourhood number changed.
void CheckNameCacheNeighborhood();
void ClearNeighborNameCache();
std::string NeighborBioText(int32_t neighbor_id);
uint32_t PersonByNeighbor(int32_t neighbor_id);

uint32_t SimStateRecord(int32_t neighbor_id);
// Motive n (0 to 15) rounded, halves away from zero.
bool ReadSimMotive(int32_t neighbor_id, int32_t n, int32_t& value);
bool ReadSimMood(int32_t neighbor_id, int32_t& mood);
// values[0]: the current value (+12), values[1]: the other (+8).
bool ReadRelationship(int32_t a, int32_t b, int32_t values[2]);
// -100..100 as -5..5 bars, in single precision as the game shows them.
int32_t RelationshipBars(int32_t value);

std::vector<ActionQueueEntry> ReadActionQueue(int32_t neighbor_id);
std::vector<std::string> ActionQueueLines(int32_t neighbor_id);
std::string QueueEntryText(const ActionQueueEntry& entry);
