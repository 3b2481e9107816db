// Reflected CRC-32 (polynomial 0xEDB88320, register starting at 0xFFFFFFFF)
// without the final complement: the result is the complement of the usual
// CRC-32. Used as the string hash of values and maps and as a checksum.
#pragma once

#include <cstdint>

void CRC32_InitTable();
uint32_t CRC32_Compute(const void* bytes, int length);
uint32_t CRC32_ComputeString(const char* text);
// Continues a sum over more bytes (start from 0xFFFFFFFF).
uint32_t CRC32_Update(uint32_t crc, const void* bytes, int64_t length);
