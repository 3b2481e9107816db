// The function chunk: the functions code calls by name, each with its
// occurrence chain, which the loader replaces by the function's index.
// Format 15 and later: a u32 count, 12-byte entries {name, occurrence
// count, first occurrence}, then the code-locals block (a count, then per
// code entry its local count, its name and {index, name} per local); the
// distance to the next occurrence is the word at each occurrence. Older
// formats: the entries fill the chunk and the word 4 bytes after each
// occurrence holds the distance.
#include <json-c/json.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"
#include "tools/pack/Pack_Occurrences.h"

namespace {

bool EncodeFunction(CPackEncodeContext* ctx, json_object* f, CPackChunk* c, bool newFormat) {
  std::vector<CPackPlace> places;
  if (!PackJson_TextRef(ctx, f, "name", c) || !Pack_ReadOccurrences(ctx, f, &places)) return false;
  uint32_t count = 0;
  if (!PackJson_U32(ctx, f, "count", static_cast<uint32_t>(places.size()), &count)) return false;
  c->U32(count);
  Pack_WriteChain(ctx, c, places, newFormat ? PACK_CHAIN_AT_PLACE : PACK_CHAIN_AFTER_PLACE, 0xFFFFFFFFu);
  return true;
}

bool EncodeLocals(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> entries;
  if (!PackJson_Array(ctx, d, "locals", &entries)) return false;
  c->U32(static_cast<uint32_t>(entries.size()));
  for (json_object* e : entries) {
    std::vector<json_object*> names;
    if (!PackJson_Array(ctx, e, "names", &names)) return false;
    c->U32(static_cast<uint32_t>(names.size()));
    if (!PackJson_TextRef(ctx, e, "code", c)) return false;
    for (size_t i = 0; i < names.size(); ++i) {
      if (!json_object_is_type(names[i], json_type_string)) return Pack_Fail(ctx, "local names are texts");
      c->U32(static_cast<uint32_t>(i));
      c->Text(json_object_get_string(names[i]));
    }
  }
  return true;
}

bool EncodeFUNC(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> functions;
  if (!PackJson_Array(ctx, d, "functions", &functions)) return false;
  const bool newFormat = ctx->formatVersion >= 15;
  if (newFormat) c->U32(static_cast<uint32_t>(functions.size()));
  // Names the code chunk left to the loader follow the described ones.
  std::vector<std::string> called;
  for (const auto& call : ctx->codeCalls)
    if (std::find(called.begin(), called.end(), call.first) == called.end()) called.push_back(call.first);
  if (newFormat) c->SetU32(0, static_cast<uint32_t>(functions.size() + called.size()));
  for (json_object* f : functions)
    if (!EncodeFunction(ctx, f, c, newFormat)) return false;
  for (const std::string& name : called) {
    std::vector<CPackPlace> places;
    for (const auto& call : ctx->codeCalls)
      if (call.first == name) places.push_back(call.second);
    c->Text(name);
    c->U32(static_cast<uint32_t>(places.size()));
    Pack_WriteChain(ctx, c, places, newFormat ? PACK_CHAIN_AT_PLACE : PACK_CHAIN_AFTER_PLACE, 0xFFFFFFFFu);
  }
  return !newFormat || EncodeLocals(ctx, d, c);
}

void DumpFUNC(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  const bool newFormat = f.formatVersion >= 15;
  uint32_t count = c.length / 12;
  uint32_t at = 0;
  if (newFormat) {
    if (c.length < 4 || !f.U32(c.payload, &count)) {
      Pack_Append(out, "  (too short)\n");
      return;
    }
    at = 4;
  }
  Pack_Append(out, "  functions %u\n", count);
  for (uint32_t i = 0; i < count && at + 12 <= c.length; ++i, at += 12) {
    uint32_t name = 0, k = 0, first = 0;
    f.U32(c.payload + at, &name);
    f.U32(c.payload + at + 4, &k);
    f.U32(c.payload + at + 8, &first);
    Pack_Append(out, "    %s x%u:%s\n", f.Text(name).c_str(), k,
                Pack_DescribeChain(f, first, k, newFormat ? PACK_CHAIN_AT_PLACE : PACK_CHAIN_AFTER_PLACE,
                                   0xFFFFFFFFu, false)
                    .c_str());
  }
  uint32_t locals = 0;
  if (newFormat && at + 4 <= c.length && f.U32(c.payload + at, &locals)) Pack_Append(out, "  code locals %u\n", locals);
}

}  // namespace

extern const CPackCodec g_PackCodec_FUNC = {"FUNC", EncodeFUNC, DumpFUNC};
