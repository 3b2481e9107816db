// The variable chunk: the variables code uses by name, each with its
// occurrence chain. Format 15 and later: {global count, instance count,
// maximum local count}, then 20-byte entries {name, instance type, id,
// occurrence count, first occurrence}; the word 4 bytes after each
// occurrence keeps its top bits and holds the distance to the next one in
// its low 28 bits (signed). Older formats: 12-byte entries {name, count,
// first occurrence} and 29-bit distances.
#include <json-c/json.h>

#include <algorithm>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"
#include "tools/pack/Pack_Occurrences.h"

namespace {

constexpr uint32_t kNewDistance = 0x0FFFFFFFu;
constexpr uint32_t kOldDistance = 0x1FFFFFFFu;

bool EncodeVariable(CPackEncodeContext* ctx, json_object* v, CPackChunk* c, bool newFormat) {
  std::vector<CPackPlace> places;
  if (!PackJson_TextRef(ctx, v, "name", c) || !Pack_ReadOccurrences(ctx, v, &places)) return false;
  if (newFormat) {
    int32_t type = 0, id = 0;
    if (!PackJson_I32(ctx, v, "type", -1, &type) || !PackJson_I32(ctx, v, "id", -1, &id)) return false;
    c->I32(type);
    c->I32(id);
  }
  uint32_t count = 0;
  if (!PackJson_U32(ctx, v, "count", static_cast<uint32_t>(places.size()), &count)) return false;
  c->U32(count);
  Pack_WriteChain(ctx, c, places, PACK_CHAIN_AFTER_PLACE, newFormat ? kNewDistance : kOldDistance);
  return true;
}

// The names the code chunk left to the loader, one entry a name (the
// first instance type it is used with), the places of its instructions
// chained.
bool EncodeCodeVariables(CPackEncodeContext* ctx, CPackChunk* c, bool newFormat) {
  std::vector<std::string> names;
  for (const auto& v : ctx->codeVariables)
    if (std::find(names.begin(), names.end(), v.name) == names.end()) names.push_back(v.name);
  for (const std::string& name : names) {
    std::vector<CPackPlace> places;
    int32_t type = 0;
    for (const auto& v : ctx->codeVariables)
      if (v.name == name) {
        if (places.empty()) type = v.instance;
        places.push_back(v.place);
      }
    c->Text(name);
    if (newFormat) {
      c->I32(type);
      c->I32(-1);
    }
    c->U32(static_cast<uint32_t>(places.size()));
    Pack_WriteChain(ctx, c, places, PACK_CHAIN_AFTER_PLACE, newFormat ? kNewDistance : kOldDistance);
  }
  return true;
}

bool EncodeVARI(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> variables;
  if (!PackJson_Array(ctx, d, "variables", &variables)) return false;
  const bool newFormat = ctx->formatVersion >= 15;
  if (newFormat) {
    uint32_t globals = 0, instances = 0, locals = 0;
    if (!PackJson_U32(ctx, d, "globals", 0, &globals) || !PackJson_U32(ctx, d, "instances", 0, &instances) ||
        !PackJson_U32(ctx, d, "max_locals", 0, &locals))
      return false;
    c->U32(globals);
    c->U32(instances);
    c->U32(locals);
  }
  for (json_object* v : variables)
    if (!EncodeVariable(ctx, v, c, newFormat)) return false;
  return EncodeCodeVariables(ctx, c, newFormat);
}

void DumpVARI(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  const bool newFormat = f.formatVersion >= 15;
  uint32_t at = 0;
  const uint32_t size = newFormat ? 20 : 12;
  if (newFormat) {
    uint32_t globals = 0, instances = 0, locals = 0;
    if (c.length < 12 || !f.U32(c.payload, &globals) || !f.U32(c.payload + 4, &instances) ||
        !f.U32(c.payload + 8, &locals)) {
      Pack_Append(out, "  (too short)\n");
      return;
    }
    Pack_Append(out, "  globals %u  instances %u  max_locals %u\n", globals, instances, locals);
    at = 12;
  }
  for (; at + size <= c.length; at += size) {
    uint32_t name = 0, type = 0, id = 0, k = 0, first = 0;
    f.U32(c.payload + at, &name);
    if (newFormat) {
      if (name == 0) break;
      f.U32(c.payload + at + 4, &type);
      f.U32(c.payload + at + 8, &id);
    }
    f.U32(c.payload + at + size - 8, &k);
    f.U32(c.payload + at + size - 4, &first);
    std::string chain = Pack_DescribeChain(f, first, k, PACK_CHAIN_AFTER_PLACE, newFormat ? kNewDistance : kOldDistance,
                                           true);
    if (newFormat) {
      Pack_Append(out, "    %s type %d id %d x%u:%s\n", f.Text(name).c_str(), static_cast<int32_t>(type),
                  static_cast<int32_t>(id), k, chain.c_str());
    } else {
      Pack_Append(out, "    %s x%u:%s\n", f.Text(name).c_str(), k, chain.c_str());
    }
  }
}

}  // namespace

extern const CPackCodec g_PackCodec_VARI = {"VARI", EncodeVARI, DumpVARI};
