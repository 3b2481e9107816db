// The shader chunk: u32 count, the file offsets of that many entries (a
// null entry is offset 0). An entry: name, type word (bit 31 when an
// extension block follows), the offsets of six source texts, of the vertex
// and pixel programs (GLSL; a program given alone stands for the build
// tools' error text), the attribute count and names, then the extension
// block {version; with version 1 or more four (offset, word) pairs; with
// version 2 or more two more offsets around an unread word}. Names are
// texts of the string chunk; programs and sources follow the entries in
// the same chunk.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

struct CInlineText {
  uint32_t slot;
  std::string text;
};

// A text member written after the entries; offset 0 when absent.
bool InlineText(CPackEncodeContext* ctx, json_object* object, const char* name, CPackChunk* c,
                std::vector<CInlineText>* texts) {
  std::string text;
  bool present = false;
  if (!PackJson_Text(ctx, object, name, &text, &present)) return false;
  if (present) texts->push_back({c->Size(), text});
  c->U32(0);
  return true;
}

bool EncodeSHDR(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<json_object*> shaders;
  if (!PackJson_Array(ctx, d, "shaders", &shaders)) return false;
  c->U32(static_cast<uint32_t>(shaders.size()));
  const uint32_t table = c->Size();
  c->Zeros(4 * shaders.size());
  std::vector<CInlineText> texts;
  for (size_t i = 0; i < shaders.size(); ++i) {
    json_object* s = shaders[i];
    if (!s || json_object_is_type(s, json_type_null)) continue;
    if (!json_object_is_type(s, json_type_object)) return Pack_Fail(ctx, "a shader is an object or null");
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    uint32_t kind = 1;
    json_object* extension = PackJson_Member(s, "extension");
    if (!PackJson_TextRef(ctx, s, "name", c) || !PackJson_U32(ctx, s, "kind", 1, &kind)) return false;
    if (kind & 0x80000000u) return Pack_Fail(ctx, "a shader's \"kind\" has 31 bits");
    c->U32(kind | (extension ? 0x80000000u : 0u));
    std::vector<json_object*> sources;
    if (!PackJson_Array(ctx, s, "sources", &sources)) return false;
    if (sources.size() > 6) return Pack_Fail(ctx, "a shader has at most six \"sources\"");
    for (size_t k = 0; k < 6; ++k) {
      if (k < sources.size() && json_object_is_type(sources[k], json_type_string)) {
        texts.push_back({c->Size(), json_object_get_string(sources[k])});
      } else if (k < sources.size() && !json_object_is_type(sources[k], json_type_null)) {
        return Pack_Fail(ctx, "\"sources\" lists texts or nulls");
      }
      c->U32(0);
    }
    if (!InlineText(ctx, s, "vertex", c, &texts) || !InlineText(ctx, s, "pixel", c, &texts)) return false;
    std::vector<json_object*> attributes;
    if (!PackJson_Array(ctx, s, "attributes", &attributes)) return false;
    c->U32(static_cast<uint32_t>(attributes.size()));
    for (json_object* a : attributes) {
      if (!json_object_is_type(a, json_type_string)) return Pack_Fail(ctx, "\"attributes\" lists texts");
      c->Text(json_object_get_string(a));
    }
    if (!extension) continue;
    uint32_t version = 0;
    std::vector<json_object*> words;
    if (!PackJson_U32(ctx, extension, "version", 0, &version) || !PackJson_Array(ctx, extension, "words", &words)) {
      return false;
    }
    c->U32(version);
    if (version >= 1) {
      for (size_t k = 0; k < 4; ++k) {
        c->U32(0);
        c->U32(k < words.size() ? static_cast<uint32_t>(json_object_get_int64(words[k])) : 0);
      }
    }
    if (version >= 2) c->Zeros(12);
  }
  for (const CInlineText& t : texts) {
    ctx->writer->AddPlaceRef(c->Index(), t.slot, c->Here());
    c->Raw(t.text.data(), t.text.size());
    c->U8(0);
  }
  return true;
}

void DumpSHDR(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  uint32_t count = 0;
  if (c.length < 4 || !f.U32(c.payload, &count)) {
    Pack_Append(out, "  (too short)\n");
    return;
  }
  Pack_Append(out, "  shaders %u\n", count);
  for (uint32_t i = 0; i < count && 8 + 4ull * i <= c.length && i < 1024; ++i) {
    uint32_t at = 0, name = 0, type = 0, vertex = 0, pixel = 0, attributes = 0;
    f.U32(c.payload + 4 + 4ull * i, &at);
    if (at == 0) {
      Pack_Append(out, "    %u (none)\n", i);
      continue;
    }
    if (!f.U32(at, &name) || !f.U32(at + 4ull, &type) || !f.U32(at + 32ull, &vertex) || !f.U32(at + 36ull, &pixel) ||
        !f.U32(at + 40ull, &attributes)) {
      Pack_Append(out, "    %u (bad offset %u)\n", i, at);
      continue;
    }
    Pack_Append(out, "    %u %s kind %u%s vertex @%u pixel @%u attributes %u\n", i, f.Text(name).c_str(),
                type & 0x7FFFFFFFu, (type & 0x80000000u) ? " +extension" : "", vertex, pixel, attributes);
  }
}

}  // namespace

extern const CPackCodec g_PackCodec_SHDR = {"SHDR", EncodeSHDR, DumpSHDR};
