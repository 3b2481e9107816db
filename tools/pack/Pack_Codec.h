// One codec per chunk: the encoder that fills a chunk from its readable
// description and the dumper that prints a chunk of any file as text. Each
// lives in its own file (Pack_<TAG>.cpp) beside the knowledge of its
// layout; the table in Pack_Codecs.cpp lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/pack/Pack_Writer.h"

struct json_object;

// What every encoder may need besides its own description.
struct CPackEncodeContext {
  CPackWriter* writer;
  json_object* description;  // the whole file's description
  int formatVersion;         // the general-information chunk's version byte (15 when absent)
  int majorVersion;          // its major version (2 when absent)
  std::string error;         // set by a failing encoder
  // Function names the code chunk's calls leave to the loader, with the
  // places of those calls; the function chunk lists them.
  std::vector<std::pair<std::string, CPackPlace>> codeCalls;
  // Variables the code chunk names, with their instance types and the
  // places of their instructions; the variable chunk lists them.
  struct CCodeVariable {
    std::string name;
    int32_t instance;
    CPackPlace place;
  };
  std::vector<CCodeVariable> codeVariables;
};

// A file being dumped; every read is bounded by the file.
struct CPackFileView {
  const uint8_t* data;
  size_t size;
  int formatVersion;
  int majorVersion;

  bool Fits(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
  // False (and 0) when the word lies outside the file.
  bool U32(uint64_t offset, uint32_t* out) const;
  bool U16(uint64_t offset, uint16_t* out) const;
  // The 32-bit float at offset; 0 when it lies outside the file.
  float F32(uint64_t offset) const;
  // The quoted NUL-terminated text at offset, "(none)" for 0, or
  // "(bad offset N)".
  std::string Text(uint64_t offset) const;
};

struct CPackChunkView {
  char tag[4];
  uint32_t payload;  // the payload's file offset
  uint32_t length;
};

// An event's or a time-line moment's action record (OBJT, TMLN): 36 bytes,
// the code index in the word at byte 32.
constexpr uint32_t kPackActionRecordSize = 36;
constexpr uint32_t kPackActionCodeWord = 32;

struct CPackCodec {
  const char* tag;
  // Fills the chunk; false with ctx->error set.
  bool (*encode)(CPackEncodeContext* ctx, json_object* chunkDescription, CPackChunk* chunk);
  // Appends the chunk's fields and tables, one indented line each.
  void (*dump)(const CPackFileView& file, const CPackChunkView& chunk, std::string* out);
};

// The codec of a tag, or null.
const CPackCodec* Pack_FindCodec(const char* tag);
// Every codec, null-terminated by a row with a null tag.
extern const CPackCodec* const g_PackCodecs[];

// A word referring to entry `index` of the texture-page chunk, resolved
// when the file is laid out. `what` names the reference in the errors: no
// texture-page chunk in the description, or no such entry in it.
bool Pack_PageEntryRef(CPackEncodeContext* ctx, int64_t index, const char* what, CPackChunk* chunk);
// The texture-page word of a record: "page": I refers to entry I,
// "page_offset": N is written as given, neither writes 0.
bool Pack_PageWord(CPackEncodeContext* ctx, json_object* record, const char* what, CPackChunk* chunk);

// The common list of entries: a count (the description's "count" when
// given, to make malformed files), a table of their offsets, then each
// entry of `member` that is not null, written by encodeEntry. `what` names
// an entry ("a sprite") in the error for one that is not an object.
bool Pack_EncodeEntryList(CPackEncodeContext* ctx, json_object* description, const char* member, const char* what,
                          bool (*encodeEntry)(CPackEncodeContext* ctx, json_object* entry, CPackChunk* chunk),
                          CPackChunk* chunk);

// Appends printf-style text.
void Pack_Append(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Dumps a payload that starts with a count and that many 32-bit words (the
// shape of most chunks: values, or offsets of their entries): "(too short)"
// without the count, else "  <label> <count>" and then each word the payload
// holds, at most `limit`, handed to entry(index, word). False when too short.
bool Pack_DumpCountedWords(const CPackFileView& file, const CPackChunkView& chunk, std::string* out,
                           const char* label, uint32_t limit, bool newline,
                           const std::function<void(uint32_t index, uint32_t word)>& entry);

// The code chunk's bytecode text ("asm", or the file "asm_file" names).
bool PackCode_ReadText(CPackEncodeContext* ctx, json_object* chunkDescription, std::string* text);
