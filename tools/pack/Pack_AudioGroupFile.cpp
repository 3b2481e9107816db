// The audio group files of a description: each is a container of one audio
// data chunk whose entry offsets count from the start of its own file.
#include <json-c/json.h>

#include <cstdio>
#include <exception>

#include "tools/pack/Pack.h"
#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool BuildGroupFile(CPackEncodeContext* ctx, json_object* d, CPackAudioGroupFile* out) {
  uint32_t group = 0;
  if (!json_object_is_type(d, json_type_object)) return Pack_Fail(ctx, "an audio group file is an object");
  if (!PackJson_U32(ctx, d, "group", 1, &group)) return false;
  char name[64];
  std::snprintf(name, sizeof name, "audiogroup%u.dat", group);
  out->name = name;
  CPackWriter writer;
  // A context over its own writer keeps offsets relative to this file. Errors land in own.error,
  // so they are copied to ctx with the file name in front.
  CPackEncodeContext own{&writer, ctx->description, ctx->formatVersion, ctx->majorVersion, {}, {}, {}};
  CPackChunk& chunk = writer.Add("AUDO");
  if (!Pack_FindCodec("AUDO")->encode(&own, d, &chunk)) return Pack_Fail(ctx, out->name + ": " + own.error);
  out->bytes = writer.Build();
  return true;
}

}  // namespace

// On failure files may still hold the groups built so far and an unfinished last one; its contents
// count only when this returns true.
bool Pack_BuildAudioGroupFiles(const std::string& json, std::vector<CPackAudioGroupFile>* files, std::string* error) {
  files->clear();
  json_object* root = json_tokener_parse(json.c_str());
  if (!root) {
    *error = "the description is not JSON";
    return false;
  }
  // Only fills the context's writer slot; each group is built in a writer of its own.
  CPackWriter unused;
  CPackEncodeContext ctx{&unused, root, 15, 2, {}, {}, {}};
  std::vector<json_object*> groups;
  bool ok = json_object_is_type(root, json_type_object) && PackJson_Array(&ctx, root, "audio_group_files", &groups);
  try {
    for (size_t i = 0; ok && i < groups.size(); ++i) {
      files->emplace_back();
      ok = BuildGroupFile(&ctx, groups[i], &files->back());
    }
  } catch (const std::exception& e) {
    // Turned into a failure here so that root is still released below.
    ctx.error = e.what();
    ok = false;
  }
  json_object_put(root);
  // ctx.error is still empty when root is, say, an array: the && above then skips PackJson_Array.
  if (!ok) *error = ctx.error.empty() ? "the description is a JSON object" : ctx.error;
  return ok;
}
