/*
 * Puts the detour call table back to its owners by assigning a constant table built at compile
 * time.
 */
#include "mod/assembly/assembly.h"
#include "mod/core/detour_neighbours.h"
#include "mod/house/tools/tool_calls.h"
#include "mod/narrator/event_capture.h"

namespace {

constexpr DetourNeighbours kOwners = {&ReadBalloonPrimitive, &QueueBalloon, &OnObjectRemoved,
                                      &OnSimCreated,         &OnSoundEvent, &RecordBuildError};

}  // namespace

void ResetDetourCalls() { DetourCalls() = kOwners; }
