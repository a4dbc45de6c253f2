#include "mod/narrator/event_capture.h"

void ReadBalloonPrimitive(uint32_t, uint32_t, uint32_t, BalloonCapture*) {}
void QueueBalloon(const BalloonCapture&) {}
void OnObjectRemoved(uint32_t, uint32_t, uint32_t) {}
void OnSimCreated(uint32_t, uint32_t) {}
void OnSoundEvent(uint32_t, int32_t) {}
