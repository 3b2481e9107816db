// Small routines that many subsystems share: the environment, path
// splitting, powers of two and the old '#' line breaks of drawn text.
#pragma once

#include <cstdint>

// The environment variable's value as UTF-8 in a new memory-manager block
// (free it with QZ_FREE), or null when it is not set.
char* Support_GetEnv(const char* name);
// The part of a UTF-8 path up to its last '\' or '/', with that separator
// when keepSeparator is set, in a new memory-manager block (free it with
// QZ_FREE). A new empty text when there is no separator or the part is empty.
char* Support_ExtractFilePath(const char* path, bool keepSeparator);
// The smallest power of two at or above n, for n from 1 to 2^31; 0 for 0.
uint32_t Support_NextPowerOfTwo(uint32_t n);
// Prepares a text for drawing, in place, and answers its length in code
// points. Game data older than major version 2 breaks lines at '#', and
// "\#" stands for a '#' itself; newer data keeps the text as it is.
int Support_ConvertHashNewlines(char* text);
// Whether buffers must copy data back from vertex buffers: never here.
bool Support_NeedsBufferVertexSync();
