// Saved games: the whole game state in a buffer or a file of the save
// area, and its restore. Saving happens at once; a load is queued and
// performed at the start of the next step, when no event is running.
//
// The format (format version 852), typed values in order: the header (s32
// version, game id, current room, pending room code, transition kind,
// score, show score, the second score-caption flag; string score caption;
// s32 lives, show lives; string lives caption; f64 health; s32 show health;
// string health caption; s32 cursor sprite, room frame counter, automatic
// drawing), the global variables, the cameras, s32 room slot count N, last
// instance id, last tile id, N times s32 present flag and the room's
// record, and the input state.
#pragma once

#include <cstdint>

class IBuffer;

inline constexpr int32_t GAME_SAVE_VERSION = 852;

// Writes the state from the buffer's current position; false when the
// index names no buffer.
bool GameSave_ToBuffer(int32_t bufferIndex);
// The state into the named file of the save area; false when it could not
// be written.
bool GameSave_ToFile(const char* name);
// The state appended to a buffer the caller holds.
void GameSave_Write(IBuffer* buffer);

// game_load: remembers the name and asks the frame for the load (pending
// room code -300); a second request before the load is queued is refused
// with the "already queued" warning.
void GameLoad_Request(const char* name);
// The frame's answer to -300: the name requested, queued (and forgotten).
void GameLoad_QueueRequested();
// Reads the file (from the save area, else the read location) into a new
// buffer and queues it; warnings only on failure.
void GameLoad_Queue(const char* name);
// Queues a buffer the script holds (it is never freed by the load).
bool GameLoad_QueueBuffer(int32_t bufferIndex);
// Performs a queued load: false when nothing was queued or the save could
// not be read, in which case the state is as it was before.
bool GameLoad_Process();
// Whether a load is queued or requested.
bool GameLoad_IsPending();
// Forgets a queued load and its buffer (the end of a run, tests).
void GameLoad_Reset();
