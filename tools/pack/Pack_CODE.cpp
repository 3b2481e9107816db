// The code chunk: u32 count, the file offsets of that many code entries.
// Format 15 and later: the code of every entry comes first, shared; an
// entry is {name, code length, u16 locals, u16 arguments (flags in the top
// 3 bits), the code's offset from this field, the entry's start offset}.
// Older: an entry is {name, code length} followed by its own code.
//
// Written from bytecode text ("asm", or "asm_file" relative to the current
// folder), an entry per .function. Strings go to the string chunk (their
// operands take its indices once the file is laid out); calls of names the
// text does not define go to the function chunk for the loader to resolve.
#include <json-c/json.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Files/Code/VM/VM_Listing.h"
#include "tools/pack/Pack_Asm.h"
#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

bool PackCode_ReadText(CPackEncodeContext* ctx, json_object* d, std::string* text) {
  bool present = false;
  if (!PackJson_Text(ctx, d, "asm", text, &present)) return false;
  if (present) return true;
  std::string path;
  if (!PackJson_Text(ctx, d, "asm_file", &path, &present)) return false;
  if (!present) return Pack_Fail(ctx, "the code chunk needs \"asm\" or \"asm_file\" (or raw \"words\")");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Pack_Fail(ctx, "cannot read " + path);
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

namespace {

// The string chunk's index of each text, read from the laid-out file.
std::map<std::string, uint32_t> StringIndices(const std::vector<uint8_t>& file) {
  std::map<std::string, uint32_t> indices;
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    if (at + 4 <= file.size()) std::memcpy(&v, file.data() + at, 4);
    return v;
  };
  for (size_t at = 8; at + 8 <= file.size();) {
    uint32_t length = u32(at + 4);
    if (std::memcmp(file.data() + at, "STRG", 4) == 0) {
      uint32_t count = u32(at + 8);
      for (uint32_t i = 0; i < count && at + 12 + 4 * static_cast<size_t>(i) + 4 <= file.size(); ++i) {
        size_t text = u32(at + 12 + 4 * static_cast<size_t>(i)) + 4u;
        if (text >= file.size()) continue;
        const char* start = reinterpret_cast<const char*>(file.data() + text);
        size_t n = strnlen(start, file.size() - text);
        indices.emplace(std::string(start, n), i);
      }
      break;
    }
    at += 8 + static_cast<size_t>(length);
  }
  return indices;
}

// Whether the description lists a variable chunk after the code chunk
// (which is encoded first and leaves it the names).
bool VariableChunkFollows(CPackEncodeContext* ctx) {
  json_object* chunks = nullptr;
  if (!json_object_object_get_ex(ctx->description, "chunks", &chunks) || !json_object_is_type(chunks, json_type_array))
    return false;
  bool afterCode = false;
  for (size_t i = 0; i < json_object_array_length(chunks); ++i) {
    json_object* tag = nullptr;
    if (!json_object_object_get_ex(json_object_array_get_idx(chunks, i), "tag", &tag)) continue;
    const char* text = json_object_get_string(tag);
    if (std::strcmp(text, "CODE") == 0) afterCode = true;
    if (afterCode && std::strcmp(text, "VARI") == 0) return true;
  }
  return false;
}

// Older files number the opcodes as before format 15 (the loader maps them
// forward): each instruction word goes back to its old number, and the
// comparisons to their own opcodes 17-22.
bool ToOlderOpcodes(CPackEncodeContext* ctx, std::vector<uint8_t>* code) {
  static const uint8_t kNewOfOld[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                        20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
  for (size_t at = 0; at + 4 <= code->size();) {
    uint32_t w = VMListing::Load<uint32_t>(code->data() + at);
    uint32_t op = VMListing::Opcode(w), old = 32;
    if (op == 21) {
      old = 16 + ((w >> 8) & 15);
      if (old < 17 || old > 22) return Pack_Fail(ctx, "older files compare with kinds 1 to 6 only");
    } else {
      for (uint32_t o = 0; o < 32 && old == 32; ++o)
        if (kNewOfOld[o] == op) old = o;
    }
    if (old == 32)
      return Pack_Fail(ctx, std::string("older files have no ") + VMListing::kOpcodes[op] + " instruction");
    w = (w & 0xE0FFFFFFu) | old << 24;
    std::memcpy(code->data() + at, &w, 4);
    at += VMListing::Length(w);
  }
  return true;
}

bool EncodeCODE(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  std::string text;
  if (!PackCode_ReadText(ctx, d, &text)) return false;
  CAsmResolver resolver;
  resolver.function = [](const std::string&) { return ASM_LOADER_RESOLVES; };
  resolver.variable = [](int32_t, const std::string&) { return ASM_LOADER_RESOLVES; };
  CAsmProgram program;
  std::string error;
  if (!Asm_Assemble(text, resolver, &program, &error)) return Pack_Fail(ctx, error);
  const bool newFormat = ctx->formatVersion >= 15;
  if (!newFormat && !ToOlderOpcodes(ctx, &program.code)) return false;
  const size_t count = program.functions.size();
  c->U32(static_cast<uint32_t>(count));
  const uint32_t table = c->Size();
  c->Zeros(4 * count);
  // Where each byte of the program's code lands in the chunk.
  std::vector<uint32_t> codeAt(count);
  uint32_t shared = c->Size();
  if (newFormat) c->Raw(program.code.data(), program.code.size());
  for (size_t i = 0; i < count; ++i) {
    const CAsmFunction& f = program.functions[i];
    uint32_t end = i + 1 < count ? static_cast<uint32_t>(program.functions[i + 1].offset)
                                 : static_cast<uint32_t>(program.code.size());
    ctx->writer->AddPlaceRef(c->Index(), table + 4 * static_cast<uint32_t>(i), c->Here());
    c->Text(f.name);
    if (newFormat) {
      c->U32(static_cast<uint32_t>(program.code.size()));
      c->U16(static_cast<uint16_t>(f.locals));
      c->U16(static_cast<uint16_t>((f.args & 0x1FFF) | (f.flags & 7) << 13));
      c->I32(static_cast<int32_t>(shared) - static_cast<int32_t>(c->Size()));
      c->U32(static_cast<uint32_t>(f.offset));
      codeAt[i] = shared;
    } else {
      c->U32(end - static_cast<uint32_t>(f.offset));
      codeAt[i] = c->Size() - static_cast<uint32_t>(f.offset);
      c->Raw(program.code.data() + f.offset, end - static_cast<uint32_t>(f.offset));
    }
  }
  // The chunk offset of a code offset (the entry holding it).
  auto place = [&](int32_t offset) {
    size_t i = 0;
    while (i + 1 < count && program.functions[i + 1].offset <= offset) ++i;
    return CPackPlace{c->Index(), codeAt[i] + static_cast<uint32_t>(offset)};
  };
  for (const auto& call : program.loaderCalls) {
    CPackPlace at = place(call.second);
    if (!newFormat) at.offset -= 4;  // older chains name the instruction
    ctx->codeCalls.emplace_back(call.first, at);
  }
  if (!program.loaderVariables.empty() && !VariableChunkFollows(ctx))
    return Pack_Fail(ctx, "the code names variables (" + program.loaderVariables.front().name +
                              "): a VARI chunk must follow the code chunk");
  for (const auto& v : program.loaderVariables) ctx->codeVariables.push_back({v.name, v.instance, place(v.offset)});
  std::vector<std::pair<CPackPlace, std::string>> strings;
  for (const auto& s : program.stringOperands) {
    strings.emplace_back(place(s.first), program.strings[static_cast<size_t>(s.second)]);
    ctx->writer->InternText(strings.back().second);
  }
  if (!strings.empty())
    ctx->writer->AddPatch([strings](const CPackLayout& layout, std::vector<uint8_t>& file) {
      std::map<std::string, uint32_t> indices = StringIndices(file);
      for (const auto& s : strings) {
        uint32_t index = indices.count(s.second) ? indices[s.second] : 0;
        std::memcpy(file.data() + layout.FileOffset(s.first), &index, 4);
      }
    });
  return true;
}

void DumpCODE(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  const bool newFormat = f.formatVersion >= 15;
  Pack_DumpCountedWords(f, c, out, "entries", 4096, true, [&](uint32_t i, uint32_t at) {
    uint32_t name = 0, length = 0;
    if (!f.U32(at, &name) || !f.U32(static_cast<uint64_t>(at) + 4, &length)) {
      Pack_Append(out, "    %u (bad offset %u)\n", i, at);
      return;
    }
    uint64_t code = static_cast<uint64_t>(at) + 8, start = 0;
    if (newFormat) {
      uint16_t locals = 0, args = 0;
      uint32_t rel = 0, first = 0;
      f.U16(static_cast<uint64_t>(at) + 8, &locals);
      f.U16(static_cast<uint64_t>(at) + 10, &args);
      f.U32(static_cast<uint64_t>(at) + 12, &rel);
      f.U32(static_cast<uint64_t>(at) + 16, &first);
      code = static_cast<uint64_t>(static_cast<int64_t>(at) + 12 + static_cast<int32_t>(rel));
      start = first;
      Pack_Append(out, "    %u %s length %u locals %u args %u flags %u start %u\n", i, f.Text(name).c_str(), length,
                  locals, args & 0x1FFFu, args >> 13, first);
    } else {
      Pack_Append(out, "    %u %s length %u\n", i, f.Text(name).c_str(), length);
    }
    if (!f.Fits(code, length)) {
      Pack_Append(out, "      (code outside the file)\n");
      return;
    }
    // A shared block is listed from the entry's start to the next ret or exit.
    for (uint64_t p = start; p + 4 <= length;) {
      const uint8_t* bytes = f.data + code;
      uint32_t w = VMListing::Load<uint32_t>(bytes + p);
      Pack_Append(out, "      %llu: %s\n", static_cast<unsigned long long>(p),
                  VMListing::FormatInstruction(bytes, length, static_cast<int64_t>(p)).c_str());
      uint32_t op = VMListing::Opcode(w);
      p += VMListing::Length(w);
      if (newFormat && (op == 28 || op == 29) && (w >> 24) != 0xFF) break;
    }
  });
}

}  // namespace

extern const CPackCodec g_PackCodec_CODE = {"CODE", EncodeCODE, DumpCODE};
