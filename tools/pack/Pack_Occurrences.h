// Occurrence chains: the function and variable chunks name the first place
// where code uses a name; each place holds the distance to the next one.
// The writer fills those words once the file's offsets are known.
#pragma once

#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"

struct json_object;

enum EPackChain {
  PACK_CHAIN_AT_PLACE,      // the u32 at the place holds the distance
  PACK_CHAIN_AFTER_PLACE,   // the u32 4 bytes after the place holds it
};

// Reads the "occurrences" list of a description (places, in chain order).
bool Pack_ReadOccurrences(CPackEncodeContext* ctx, json_object* d, std::vector<CPackPlace>* out);
// Writes the chain's first place as a u32 reference (0 without places) and
// has the distances written when the file is built: each word keeps the
// bits outside distanceMask and takes the distance in distanceMask.
void Pack_WriteChain(CPackEncodeContext* ctx, CPackChunk* chunk, const std::vector<CPackPlace>& places,
                     EPackChain where, uint32_t distanceMask);
// Follows a chain in a file for the dump: the first 32 occurrence offsets,
// and whether it ran off the file before them.
std::string Pack_DescribeChain(const CPackFileView& f, uint32_t first, uint32_t count, EPackChain where,
                               uint32_t distanceMask, bool signExtend);
