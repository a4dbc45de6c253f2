// Game events caught inside the game's own calls (balloons, objects created and
// removed, sounds), copied into small records and queued for the narrator's tick.
// Called by the core's detours on the game's UI thread; nothing here speaks.
#pragma once

#include <cstdint>

// A balloon as read before the game's SetBalloonPrimitive runs. The detour hands
// it over with every byte 0; only a capture with valid set is queued afterwards.
struct BalloonCapture {
  uint8_t valid = 0;
  uint32_t object = 0;  // game pointer of the balloon's object
  int32_t state_before[4] = {};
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

// A balloon queued for narration.
struct BalloonEvent {
  int32_t object_id = 0;
  int32_t group = 0;
  int32_t icon = 0;
  int32_t kind = 0;
  uint8_t crossed_out = 0;
  uint8_t important = 0;
  int32_t person_index = 0;
  int32_t second_index = -1;
  int32_t stack_object_id = 0;
  int32_t tree_id = 0;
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
