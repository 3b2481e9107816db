// The platform's per-step services: the pause event that a loss of focus
// requests, and the hand-over of queued achievement and score posts to the
// platform's achievement service (this platform has none, so the queue is
// only kept). Main thread only.
#pragma once

#include <cstdint>

// Raises the pause request; the next step turns it into the pause flag.
void PauseEvent_Request();
// True during exactly the one step after each request.
bool OS_IsPaused();

// Whether the platform's achievement service is available; false here
// (tests may switch it to drive the queue).
bool Achievements_IsAvailable();
void Achievements_SetAvailable(bool available);

// Once per game step: the pause event, then the head of the post queue.
void PlatformServices_Step();

// The registration's start: the named locks "comsachievementcache" and
// "comsvrscallbacks" (made once), the post queue read from its cache file,
// and the achievements marked unavailable.
void PlatformServices_Init();
// The lock of the extension callbacks.
class Mutex;
Mutex* PlatformServices_GetCallbackMutex();

// Back to the start values (no request, not paused, no service); the queue
// is left as it is.
void PlatformServices_Reset();
