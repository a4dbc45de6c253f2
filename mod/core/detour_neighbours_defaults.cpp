/*
 * The detour table, preset with the owning subsystems' functions; ResetDetourCalls restores them
 * after tests replaced entries.
 */
#include "mod/core/detour_neighbours.h"

#include "mod/house/tools/tool_calls.h"
#include "mod/narrator/event_capture.h"

namespace {

// Listed in the struct's field order, because aggregate initialisation assigns the entries by
// position.
constexpr DetourNeighbours kOwners = {&ReadBalloonPrimitive, &QueueBalloon, &OnObjectRemoved,
                                      &OnSimCreated,         &OnSoundEvent, &RecordBuildError};
DetourNeighbours g_detour_calls = kOwners;

}  // namespace

DetourNeighbours& DetourCalls() { return g_detour_calls; }
void ResetDetourCalls() { g_detour_calls = kOwners; }
