// The game data file writer's entry points: a file from its JSON
// description, and any file dumped as text.
//
// Description: {"container_length": N (optional, to make a malformed file),
//   "chunks": [{"tag": "GEN8", ...the chunk's fields...}, ...]}.
// A chunk with "hex" (bytes), "words" (u32 values) or "size" (zero bytes)
// is written raw, whatever its tag; any other chunk needs a codec
// (Pack_Codec.h) for its tag. Texts are gathered into the "STRG" chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// False with the reason in *error when the description is not valid.
bool Pack_BuildFromJson(const std::string& json, std::vector<uint8_t>* file, std::string* error);
// The audio group files a description lists beside its chunks:
// {"audio_group_files": [{"group": N (1), "sounds": [...], "count"}]}, each
// a container holding one audio data chunk (its entries as the chunk's)
// named "audiogroup<N>.dat".
struct CPackAudioGroupFile {
  std::string name;
  std::vector<uint8_t> bytes;
};
bool Pack_BuildAudioGroupFiles(const std::string& json, std::vector<CPackAudioGroupFile>* files, std::string* error);
// Every chunk with its offset and length, then its fields and tables as
// the chunk's codec reads them; never reads outside the bytes.
std::string Pack_Dump(const uint8_t* data, size_t size);
