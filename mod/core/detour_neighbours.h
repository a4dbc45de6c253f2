// What the game detours hand to the later subsystems (the narrator's event capture,
// the house subsystem's build errors). One table, empty at load: the top layer
// fills it with the owners' functions, tests with recorders or a reader of their own.
#pragma once

#include <array>
#include <cstdint>

// The four values of an object's first balloon record that tell which balloon it
// shows.
using BalloonState = std::array<int32_t, 4>;

// A balloon as read before the game's SetBalloonPrimitive runs. The detour hands
// it over with every byte 0; only a capture with valid set is queued afterwards.
struct BalloonCapture {
  uint8_t valid = 0;
  uint32_t object = 0;  // game pointer of the balloon's object
  BalloonState state_before = {};
  uint8_t state_valid = 0;
  int32_t group = 0;
  int32_t icon = 0;
  uint8_t kind = 0;  // the operand's raw kind byte
  uint16_t tree_id = 0;
  int16_t stack_object_id = 0;
  int32_t person_index = 0;
  int32_t second_index = 0;  // the reader sets -1 unless the balloon names a second person
  uint8_t crossed_out = 0;
};

struct DetourNeighbours {
  void (*read_balloon_primitive)(uint32_t object, uint32_t frame, uint32_t operand, BalloonCapture* capture);
  void (*queue_balloon)(const BalloonCapture& capture);
  void (*on_object_removed)(uint32_t object, uint32_t frame, uint32_t instruction);
  void (*on_sim_created)(uint32_t object, uint32_t frame);
  void (*on_sound_event)(uint32_t name, int32_t object_id);
  void (*record_build_error)(int32_t code, int32_t value);
};

DetourNeighbours& DetourCalls();
