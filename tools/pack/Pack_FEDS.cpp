// The filter and effect definitions chunk: a u32 version ("version",
// default 1; not read by the runner), a u32 count, the file offsets of that
// many entries, then the entries {u32 name text, u32 description text}.
// "effects" lists them: "name" (absent: offset 0) and "description", a JSON
// object written as its text, or a text written as it is (to make
// descriptions that do not parse). To make malformed files: the chunk's
// "count", an entry's "description_offset" written as given, and an entry
// {"offset": N} whose table word is N, with no entry written.
#include <json-c/json.h>

#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool Description(CPackEncodeContext* ctx, json_object* e, CPackChunk* c) {
  uint32_t raw = 0;
  if (!PackJson_U32(ctx, e, "description_offset", 0, &raw)) return false;
  json_object* d = PackJson_Member(e, "description");
  if (!d || raw != 0) {
    c->U32(raw);
    return true;
  }
  if (json_object_is_type(d, json_type_string)) {
    c->Text(json_object_get_string(d));
  } else if (json_object_is_type(d, json_type_object)) {
    c->Text(json_object_to_json_string_ext(d, JSON_C_TO_STRING_PLAIN));
  } else {
    return Pack_Fail(ctx, "an effect's \"description\" is an object or a text");
  }
  return true;
}

bool EncodeFEDS(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  uint32_t version = 1;
  std::vector<json_object*> effects;
  if (!PackJson_U32(ctx, d, "version", 1, &version) || !PackJson_Array(ctx, d, "effects", &effects)) return false;
  uint32_t count = 0;
  if (!PackJson_U32(ctx, d, "count", static_cast<uint32_t>(effects.size()), &count)) return false;
  c->U32(version);
  c->U32(count);
  const uint32_t table = c->Size();
  c->Zeros(4 * effects.size());
  for (size_t i = 0; i < effects.size(); ++i) {
    json_object* e = effects[i];
    if (!json_object_is_type(e, json_type_object)) return Pack_Fail(ctx, "an effect is an object");
    const uint32_t slot = table + 4 * static_cast<uint32_t>(i);
    if (json_object* raw = PackJson_Member(e, "offset")) {
      c->SetU32(slot, static_cast<uint32_t>(json_object_get_int64(raw)));
      continue;
    }
    ctx->writer->AddPlaceRef(c->Index(), slot, c->Here());
    if (!PackJson_TextRef(ctx, e, "name", c) || !Description(ctx, e, c)) return false;
  }
  return true;
}

void DumpFEDS(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  uint32_t version = 0;
  if (c.length < 4 || !f.U32(c.payload, &version)) {
    Pack_Append(out, "  (too short)\n");
    return;
  }
  Pack_Append(out, "  version %u\n", version);
  CPackChunkView list = c;
  list.payload += 4;
  list.length -= 4;
  Pack_DumpCountedWords(f, list, out, "effects", 1024, true, [&](uint32_t i, uint32_t at) {
    uint32_t name = 0, description = 0;
    if (!f.U32(at, &name) || !f.U32(at + 4ull, &description)) {
      Pack_Append(out, "    %u (bad offset %u)\n", i, at);
      return;
    }
    Pack_Append(out, "    %u %s %s\n", i, f.Text(name).c_str(), f.Text(description).c_str());
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_FEDS = {"FEDS", EncodeFEDS, DumpFEDS};
