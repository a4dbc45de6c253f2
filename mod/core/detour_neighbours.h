// What the game detours hand to the later subsystems (the narrator's event capture,
// the house subsystem's build errors). One table, so that tests can put recorders
// or a reader of their own in it; defaults in detour_neighbours_defaults.cpp.
#pragma once

#include <cstdint>

struct BalloonCapture;

struct DetourNeighbours {
  void (*read_balloon_primitive)(uint32_t object, uint32_t frame, uint32_t operand, BalloonCapture* capture);
  void (*queue_balloon)(const BalloonCapture& capture);
  void (*on_object_removed)(uint32_t object, uint32_t frame, uint32_t instruction);
  void (*on_sim_created)(uint32_t object, uint32_t frame);
  void (*on_sound_event)(uint32_t name, int32_t object_id);
  void (*record_build_error)(int32_t code, int32_t value);
};

DetourNeighbours& DetourCalls();
// Tests: the owners' functions back in the table.
void ResetDetourCalls();
