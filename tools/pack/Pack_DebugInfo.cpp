// The debug-information file of a description. Lines come from the code
// chunk's ".line" directives, texts from the description's "debug" member.
#include <json-c/json.h>

#include <exception>

#include "tools/pack/Pack.h"
#include "tools/pack/Pack_Asm.h"
#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

// The code chunk's description and the format version it is written in.
json_object* FindCodeChunk(CPackEncodeContext* ctx, json_object* root, bool* newFormat) {
  std::vector<json_object*> chunks;
  json_object* code = nullptr;
  *newFormat = true;
  if (!PackJson_Array(ctx, root, "chunks", &chunks)) return nullptr;
  for (json_object* d : chunks) {
    json_object* tag = PackJson_Member(d, "tag");
    const char* text = tag ? json_object_get_string(tag) : "";
    uint32_t version = 15;
    // The flag stays true without a GEN8 chunk or without a version in it; only a version below 15
    // clears it.
    if (std::string(text) == "GEN8" && PackJson_U32(ctx, d, "version", 15, &version)) *newFormat = version >= 15;
    if (std::string(text) == "CODE" && (PackJson_Member(d, "asm") || PackJson_Member(d, "asm_file"))) code = d;
  }
  // Null can mean that no chunk has assembly text or that reading failed, so the caller has to
  // look at ctx->error.
  return code;
}

// Writes a count, a table of record offsets, then one record per function in program order: the
// source text's reference or 0, the number of lines, and a pair of code offset and line number for
// each.
bool WriteRecords(CPackEncodeContext* ctx, const CAsmProgram& program, bool newFormat, json_object* sources,
                  CPackChunk* c) {
  c->U32(static_cast<uint32_t>(program.functions.size()));
  const uint32_t table = c->Size();
  c->Zeros(4 * program.functions.size());
  for (size_t i = 0; i < program.functions.size(); ++i) {
    const CAsmFunction& f = program.functions[i];
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    json_object* source = sources ? PackJson_Member(sources, f.name.c_str()) : nullptr;
    if (source && !json_object_is_type(source, json_type_string))
      return Pack_Fail(ctx, "the source of " + f.name + " is a text");
    if (source)
      c->Text(json_object_get_string(source));
    else
      c->U32(0);
    c->U32(static_cast<uint32_t>(f.lines.size()));
    // Older files give each entry its own code, counted from its start.
    for (const auto& line : f.lines) {
      // For a function at offset 100, a line at 112 is stored as 112 in the new format and as 12
      // in the old one.
      c->U32(static_cast<uint32_t>(newFormat ? line.first : line.first - f.offset));
      c->U32(static_cast<uint32_t>(line.second));
    }
  }
  return true;
}

bool BuildDebugInfo(CPackEncodeContext* ctx, json_object* root, std::vector<uint8_t>* file) {
  if (!json_object_is_type(root, json_type_object)) return Pack_Fail(ctx, "the description is a JSON object");
  bool newFormat = true;
  json_object* code = FindCodeChunk(ctx, root, &newFormat);
  if (!ctx->error.empty()) return false;
  CAsmProgram program;
  // Without assembly text the program stays empty, and a "debug" member alone still produces both
  // chunks, DBGI with a count of 0.
  if (code) {
    std::string text, error;
    if (!PackCode_ReadText(ctx, code, &text)) return false;
    CAsmResolver resolver;
    // Only function names, offsets and lines are used here, so each function and variable name is
    // answered as left to the loader; the assembly then needs no tables of real names.
    resolver.function = [](const std::string&) { return ASM_LOADER_RESOLVES; };
    resolver.variable = [](int32_t, const std::string&) { return ASM_LOADER_RESOLVES; };
    if (!Asm_Assemble(text, resolver, &program, &error)) return Pack_Fail(ctx, "CODE: " + error);
  }
  json_object* debug = PackJson_Member(root, "debug");
  bool lines = false;
  for (const CAsmFunction& f : program.functions) lines = lines || !f.lines.empty();
  // This counts as success with an empty file, so a caller tells "no debug information" from a
  // failure by the return value.
  if (!debug && !lines) return true;  // nothing to write
  if (debug && !json_object_is_type(debug, json_type_object)) return Pack_Fail(ctx, "\"debug\" is an object");
  json_object* sources = debug ? PackJson_Member(debug, "sources") : nullptr;
  if (sources && !json_object_is_type(sources, json_type_object))
    return Pack_Fail(ctx, "\"sources\" maps code names to texts");
  std::vector<json_object*> names;
  if (debug && !PackJson_Array(ctx, debug, "instance_code_names", &names)) return false;
  if (!WriteRecords(ctx, program, newFormat, sources, &ctx->writer->Add("DBGI"))) return false;
  // INST is written even when there are no names, as a lone count of 0.
  CPackChunk& instances = ctx->writer->Add("INST");
  instances.U32(static_cast<uint32_t>(names.size()));
  for (json_object* name : names) {
    if (!json_object_is_type(name, json_type_string)) return Pack_Fail(ctx, "\"instance_code_names\" lists texts");
    instances.Text(json_object_get_string(name));
  }
  *file = ctx->writer->Build();
  return true;
}

}  // namespace

// The file is cleared at the start and assigned only as the last step of BuildDebugInfo, so it is
// empty after a failure.
bool Pack_BuildDebugInfo(const std::string& json, std::vector<uint8_t>* file, std::string* error) {
  file->clear();
  json_object* root = json_tokener_parse(json.c_str());
  if (!root) {
    *error = "the description is not JSON";
    return false;
  }
  CPackWriter writer;
  CPackEncodeContext ctx{&writer, root, 15, 2, {}, {}, {}};
  bool ok = false;
  // An exception is turned into an error text here, which also lets the release of root below run
  // on that path.
  try {
    ok = BuildDebugInfo(&ctx, root, file);
  } catch (const std::exception& e) {
    ctx.error = e.what();
  }
  // The context and the collected members only borrow from this tree, so it is released after the
  // build is over; the error text is a separate string.
  json_object_put(root);
  if (!ok) *error = ctx.error;
  return ok;
}
