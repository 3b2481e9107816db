// A file from its JSON description: every chunk is added first (so places
// may name chunks that come later), then each is filled by its codec or
// written raw.
#include <json-c/json.h>

#include <cstring>
#include <exception>

#include "tools/pack/Pack.h"
#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

// One of these members is enough to bypass the codec, even for a tag that has one. A codec's own
// description therefore cannot use these names at its top level.
bool IsRaw(json_object* d) {
  return PackJson_Member(d, "hex") || PackJson_Member(d, "words") || PackJson_Member(d, "size");
}

// The parts are joined in a fixed order, whatever their order in the JSON: hex bytes, then words,
// then zeros. Two hex bytes, one word and "size": 3 give 2 + 4 + 3 = 9 bytes, so "size" is the
// number of zeros added and not the total.
bool EncodeRaw(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::vector<uint8_t> bytes;
  if (!PackJson_Hex(ctx, d, "hex", &bytes)) return false;
  c->Raw(bytes.data(), bytes.size());
  std::vector<json_object*> words;
  if (!PackJson_Array(ctx, d, "words", &words)) return false;
  for (json_object* w : words) {
    if (!json_object_is_type(w, json_type_int)) return Pack_Fail(ctx, "\"words\" lists integers");
    // Read as 64 bits so that values above 2147483647 survive; -1 becomes 0xFFFFFFFF.
    c->U32(static_cast<uint32_t>(json_object_get_int64(w)));
  }
  uint32_t zeros = 0;
  if (!PackJson_U32(ctx, d, "size", 0, &zeros)) return false;
  c->Zeros(zeros);
  return true;
}

// The version and major version of the general-information chunk, read
// from its description, which the layouts of other chunks follow.
bool ReadVersions(CPackEncodeContext* ctx, const std::vector<json_object*>& chunks) {
  for (json_object* d : chunks) {
    std::string tag;
    bool present = false;
    if (!PackJson_Text(ctx, d, "tag", &tag, &present)) return false;
    if (tag != "GEN8" && tag != "GEN7" && tag != "GENL") continue;
    uint32_t version = 0, major = 0;
    if (!PackJson_U32(ctx, d, "version", 15, &version) || !PackJson_U32(ctx, d, "major", 2, &major)) return false;
    ctx->formatVersion = static_cast<int>(version);
    ctx->majorVersion = static_cast<int>(major);
    return true;
  }
  // With no such chunk the context keeps the 15 and 2 it was created with.
  return true;
}

// The versions are read before any chunk is encoded, so a chunk placed ahead of the
// general-information chunk is written with the right layout too.
bool Build(CPackEncodeContext* ctx, json_object* root, std::vector<uint8_t>* file) {
  if (!json_object_is_type(root, json_type_object)) return Pack_Fail(ctx, "the description is a JSON object");
  std::vector<json_object*> chunks;
  if (!PackJson_Array(ctx, root, "chunks", &chunks) || !ReadVersions(ctx, chunks)) return false;
  for (json_object* d : chunks) {
    std::string tag;
    bool present = false;
    if (!PackJson_Text(ctx, d, "tag", &tag, &present)) return false;
    if (tag.size() != 4) return Pack_Fail(ctx, "every chunk has a four-letter \"tag\"");
    ctx->writer->Add(tag.c_str());
  }
  for (size_t i = 0; i < chunks.size(); ++i) {
    // The writer started empty and got one chunk per description, so the positions match. Going by
    // position and not by tag also keeps chunks with equal tags apart.
    CPackChunk& chunk = ctx->writer->Chunk(static_cast<int>(i));
    if (IsRaw(chunks[i])) {
      if (!EncodeRaw(ctx, chunks[i], &chunk)) return false;
      continue;
    }
    const CPackCodec* codec = Pack_FindCodec(chunk.Tag());
    if (!codec) return Pack_Fail(ctx, std::string("no codec writes \"") + std::string(chunk.Tag(), 4) +
                                          "\"; give its bytes with \"hex\", \"words\" or \"size\"");
    if (!codec->encode(ctx, chunks[i], &chunk)) {
      // The tag goes in front of the codec's message, as in "EXTN: an extension file is an object
      // or null".
      ctx->error = std::string(chunk.Tag(), 4) + ": " + ctx->error;
      return false;
    }
  }
  int64_t containerLength = -1;
  if (!PackJson_I64(ctx, root, "container_length", -1, &containerLength)) return false;
  // A negative or absent value leaves the length to the writer; 0 is a value like the others and
  // is set.
  if (containerLength >= 0) ctx->writer->SetContainerLength(static_cast<uint32_t>(containerLength));
  *file = ctx->writer->Build();
  return true;
}

}  // namespace

bool Pack_BuildFromJson(const std::string& json, std::vector<uint8_t>* file, std::string* error) {
  json_tokener* tokener = json_tokener_new();
  json_object* root = json_tokener_parse_ex(tokener, json.c_str(), static_cast<int>(json.size()));
  // The error has to be fetched before the tokener is freed, as it is kept there.
  const json_tokener_error parseError = json_tokener_get_error(tokener);
  json_tokener_free(tokener);
  if (!root || parseError != json_tokener_success) {
    if (root) json_object_put(root);
    *error = std::string("the description is not JSON: ") + json_tokener_error_desc(parseError);
    return false;
  }
  CPackWriter writer;
  CPackEncodeContext ctx{&writer, root, 15, 2, {}, {}, {}};
  bool ok = false;
  try {
    // The file is assigned only when all chunks have been encoded, so after a failure it still
    // holds what the caller passed in.
    ok = Build(&ctx, root, file);
  } catch (const std::exception& e) {
    ctx.error = e.what();
  }
  json_object_put(root);
  if (!ok) *error = ctx.error;
  return ok;
}
