// The shell's readers of the general-information chunk
// (Files/Runner/Core/Runner_GeneralInfo.h): the pre-scan's, before the
// window exists, and the full load's, with the other chunks.
#pragma once

#include <cstddef>
#include <cstdint>

// The pre-scan's reader: the identity, the switches that depend on the
// version and the flags, then "InitVRSFunctions\n" and every builtin's
// registration. False when the payload is malformed (the file is refused).
bool GeneralInfo_PreScan(const uint8_t* payload, uint32_t length, int32_t headerGeneration);
// The full load's reader ("GEN8_Load"): keeps the chunk's fields and applies
// the game speed. False when the payload is malformed.
bool GEN8_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
