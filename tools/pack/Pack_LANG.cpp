// The language chunk: a word the runner does not read, the language count
// L, the entry count E, E key texts, then per language its name, its
// region and E texts.
#include <json-c/json.h>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool TextList(CPackEncodeContext* ctx, const std::vector<json_object*>& list, CPackChunk* c) {
  for (json_object* t : list) {
    if (!json_object_is_type(t, json_type_string)) return Pack_Fail(ctx, "language texts are texts");
    c->Text(json_object_get_string(t));
  }
  return true;
}

// Each text is one 4-byte reference: three header words, the keys from byte 12, then a block of 2
// + E words per language. DumpLANG finds the texts by arithmetic on this layout alone, so the
// order of the writes must match it.
bool EncodeLANG(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  uint32_t unused = 0;
  std::vector<json_object*> keys, languages;
  if (!PackJson_U32(ctx, d, "unused", 0, &unused) || !PackJson_Array(ctx, d, "keys", &keys) ||
      !PackJson_Array(ctx, d, "languages", &languages))
    return false;
  c->U32(unused);
  c->U32(static_cast<uint32_t>(languages.size()));
  c->U32(static_cast<uint32_t>(keys.size()));
  if (!TextList(ctx, keys, c)) return false;
  for (json_object* language : languages) {
    std::vector<json_object*> texts;
    if (!PackJson_TextRef(ctx, language, "name", c) || !PackJson_TextRef(ctx, language, "region", c) ||
        !PackJson_Array(ctx, language, "texts", &texts))
      return false;
    // E is stored once for the whole chunk, so a language with more or fewer texts would shift all
    // the languages after it.
    if (texts.size() != keys.size()) return Pack_Fail(ctx, "every language has one text per key");
    if (!TextList(ctx, texts, c)) return false;
  }
  return true;
}

void DumpLANG(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  uint32_t languages = 0, entries = 0;
  if (c.length < 12 || !f.U32(c.payload + 4, &languages) || !f.U32(c.payload + 8, &entries)) {
    Pack_Append(out, "  (too short)\n");
    return;
  }
  Pack_Append(out, "  languages %u  entries %u\n", languages, entries);
  // word is a byte offset in the payload, kept in 64 bits so that a huge entry count read from the
  // file cannot wrap around and pass the length check.
  auto text = [&](uint64_t word) {
    uint32_t v = 0;
    return word + 4 <= c.length && f.U32(c.payload + word, &v) ? f.Text(v) : std::string("(missing)");
  };
  for (uint32_t e = 0; e < entries && e < 256; ++e) Pack_Append(out, "    key %u %s\n", e, text(12 + 4ull * e).c_str());
  const uint64_t block = 2 + static_cast<uint64_t>(entries);
  for (uint32_t l = 0; l < languages && l < 64; ++l) {
    // With 3 keys a block is 5 words, so language 1 starts at 12 + 12 + 20 = 44.
    const uint64_t at = 12 + 4ull * entries + 4 * block * l;
    Pack_Append(out, "    language %u %s region %s\n", l, text(at).c_str(), text(at + 4).c_str());
    for (uint32_t e = 0; e < entries && e < 256; ++e)
      Pack_Append(out, "      %u %s\n", e, text(at + 8 + 4ull * e).c_str());
  }
}

}  // namespace

extern const CPackCodec g_PackCodec_LANG = {"LANG", EncodeLANG, DumpLANG};
