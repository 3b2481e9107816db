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
// The debug-information file written beside the game file (NAME.qzdebug
// for NAME.win), a container of
//   DBGI: u32 count N (one per code entry, in code-index order), then N u32
//         file offsets of records {u32 file offset of the entry's source
//         text (0: none), u32 line count L, L x {u32 bytecode offset, u32
//         source line}}; offsets count as the machine counts its position
//         in the entry's code (from the shared block's start in newer files);
//   INST: u32 count, then the file offsets of the instance creation codes'
//         names, counted over all rooms in order.
// Lines come from the code chunk's ".line N" directives, texts from
// {"debug": {"sources": {CODE NAME: TEXT}, "instance_code_names": [TEXT]}}.
// A description with neither gives an empty file (none is written).
bool Pack_BuildDebugInfo(const std::string& json, std::vector<uint8_t>* file, std::string* error);
// Every chunk with its offset and length, then its fields and tables as
// the chunk's codec reads them; never reads outside the bytes.
std::string Pack_Dump(const uint8_t* data, size_t size);
