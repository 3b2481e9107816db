// The extension chunk: u32 count, the file offsets of that many package
// records (0: an empty slot). A package: name, second and third texts,
// u32 file count and the offsets of its file records (0: an empty file). A
// file: library name, finalisation and initialisation names, u32 kind, u32
// function count and the offsets of its function records. A function:
// name, u32 id, u32 kind, u32 return kind, entry-point name, u32 argument
// count, that many u32 argument kinds. A text left out is offset 0, and
// so is a null function (for malformed files).
#include <json-c/json.h>

#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool EncodeExtensionFunction(CPackEncodeContext* ctx, json_object* f, CPackChunk* c) {
  int32_t id = 0, kind = 0, returnKind = 2;
  if (!PackJson_TextRef(ctx, f, "name", c) || !PackJson_I32(ctx, f, "id", 0, &id) ||
      !PackJson_I32(ctx, f, "kind", 0, &kind) || !PackJson_I32(ctx, f, "return", 2, &returnKind))
    return false;
  c->U32(static_cast<uint32_t>(id));
  c->U32(static_cast<uint32_t>(kind));
  c->U32(static_cast<uint32_t>(returnKind));
  if (!PackJson_TextRef(ctx, f, "external", c)) return false;
  std::vector<json_object*> args;
  if (!PackJson_Array(ctx, f, "args", &args)) return false;
  c->U32(static_cast<uint32_t>(args.size()));
  for (json_object* a : args) c->U32(static_cast<uint32_t>(json_object_get_int(a)));
  return true;
}

bool EncodeFile(CPackEncodeContext* ctx, json_object* f, CPackChunk* c) {
  int32_t kind = 0;
  if (!PackJson_TextRef(ctx, f, "file", c) || !PackJson_TextRef(ctx, f, "final", c) ||
      !PackJson_TextRef(ctx, f, "init", c) || !PackJson_I32(ctx, f, "kind", 0, &kind))
    return false;
  c->U32(static_cast<uint32_t>(kind));
  return Pack_EncodeEntryList(ctx, f, "functions", "an extension function", EncodeExtensionFunction, c);
}

bool EncodePackage(CPackEncodeContext* ctx, json_object* p, CPackChunk* c) {
  if (!PackJson_TextRef(ctx, p, "name", c) || !PackJson_TextRef(ctx, p, "second", c) ||
      !PackJson_TextRef(ctx, p, "third", c))
    return false;
  return Pack_EncodeEntryList(ctx, p, "files", "an extension file", EncodeFile, c);
}

bool EncodeEXTN(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  return Pack_EncodeEntryList(ctx, d, "packages", "an extension package", EncodePackage, c);
}

// ---- dump ----

constexpr uint32_t kDumpLimit = 256;

uint32_t Word(const CPackFileView& f, uint64_t at) {
  uint32_t w = 0;
  f.U32(at, &w);
  return w;
}

void DumpFunction(const CPackFileView& f, uint32_t at, std::string* out) {
  if (!f.Fits(at, 24)) return Pack_Append(out, "        function (bad offset %u)\n", at);
  Pack_Append(out, "        function %s id %d kind %d return %d external %s args", f.Text(Word(f, at)).c_str(),
              static_cast<int32_t>(Word(f, at + 4)), static_cast<int32_t>(Word(f, at + 8)),
              static_cast<int32_t>(Word(f, at + 12)), f.Text(Word(f, at + 16)).c_str());
  const uint32_t count = Word(f, at + 20);
  for (uint32_t i = 0; i < count && i < 16 && f.Fits(at + 24 + 4ull * i, 4); ++i)
    Pack_Append(out, " %d", static_cast<int32_t>(Word(f, at + 24 + 4ull * i)));
  Pack_Append(out, count > 16 ? " ... (%u)\n" : " (%u)\n", count);
}

void DumpFile(const CPackFileView& f, uint32_t at, std::string* out) {
  if (!f.Fits(at, 20)) return Pack_Append(out, "      file (bad offset %u)\n", at);
  const uint32_t count = Word(f, at + 16);
  Pack_Append(out, "      file %s kind %d init %s final %s functions %u\n", f.Text(Word(f, at)).c_str(),
              static_cast<int32_t>(Word(f, at + 12)), f.Text(Word(f, at + 8)).c_str(), f.Text(Word(f, at + 4)).c_str(),
              count);
  for (uint32_t k = 0; k < count && k < kDumpLimit && f.Fits(at + 20 + 4ull * k, 4); ++k)
    DumpFunction(f, Word(f, at + 20 + 4ull * k), out);
}

void DumpPackage(const CPackFileView& f, uint32_t i, uint32_t at, std::string* out) {
  if (at == 0) return Pack_Append(out, "    %u (none)\n", i);
  if (!f.Fits(at, 16)) return Pack_Append(out, "    %u (bad offset %u)\n", i, at);
  const uint32_t count = Word(f, at + 12);
  Pack_Append(out, "    %u %s second %s third %s files %u\n", i, f.Text(Word(f, at)).c_str(),
              f.Text(Word(f, at + 4)).c_str(), f.Text(Word(f, at + 8)).c_str(), count);
  for (uint32_t j = 0; j < count && j < kDumpLimit && f.Fits(at + 16 + 4ull * j, 4); ++j) {
    const uint32_t file = Word(f, at + 16 + 4ull * j);
    if (file == 0)
      Pack_Append(out, "      file (none)\n");
    else
      DumpFile(f, file, out);
  }
}

void DumpEXTN(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "packages", kDumpLimit, true,
                        [&](uint32_t i, uint32_t at) { DumpPackage(f, i, at, out); });
}

}  // namespace

extern const CPackCodec g_PackCodec_EXTN = {"EXTN", EncodeEXTN, DumpEXTN};
