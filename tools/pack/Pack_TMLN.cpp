// The time-line chunk: u32 count, the file offsets of that many records (a
// null time line is offset 0). A record: name, moment count, then {u32
// step, u32 offset of the moment's action list (0: no code)} per moment;
// the action lists follow, each {u32 1, offset of an action record}, an
// action record holding the code index at byte 32.
//
// Description: {"timelines": [null | {"name" (absent: no name), "moments":
//   [{"step", "code" (absent: no action list)}], "moment_count" (written
//   instead of the number of moments)}], "count" (written instead of the
//   number of time lines)}.
#include <json-c/json.h>

#include <string>
#include <vector>

#include "tools/pack/Pack_Codec.h"
#include "tools/pack/Pack_Json.h"

namespace {

bool EncodeTimeLine(CPackEncodeContext* ctx, json_object* t, CPackChunk* c) {
  std::vector<json_object*> moments;
  uint32_t count = 0;
  if (!PackJson_TextRef(ctx, t, "name", c) || !PackJson_Array(ctx, t, "moments", &moments) ||
      !PackJson_U32(ctx, t, "moment_count", static_cast<uint32_t>(moments.size()), &count))
    return false;
  c->U32(count);
  const uint32_t table = c->Size();
  c->Zeros(8 * moments.size());
  for (size_t k = 0; k < moments.size(); ++k) {
    json_object* m = moments[k];
    if (!json_object_is_type(m, json_type_object)) return Pack_Fail(ctx, "a moment is {\"step\", \"code\"}");
    int32_t step = 0, code = 0;
    const bool hasCode = PackJson_Member(m, "code") != nullptr;
    if (!PackJson_I32(ctx, m, "step", 0, &step) || !PackJson_I32(ctx, m, "code", 0, &code)) return false;
    const uint32_t slot = table + 8 * static_cast<uint32_t>(k);
    c->SetU32(slot, static_cast<uint32_t>(step));
    if (!hasCode) continue;
    ctx->writer->AddPlaceRef(c->Index(), slot + 4, c->Here());
    c->U32(1);
    ctx->writer->AddPlaceRef(c->Index(), c->Size(), CPackPlace{c->Index(), c->Size() + 4});
    c->U32(0);
    const uint32_t record = c->Size();
    c->Zeros(kPackActionRecordSize);
    c->SetU32(record + kPackActionCodeWord, static_cast<uint32_t>(code));
  }
  return true;
}

bool EncodeTMLN(CPackEncodeContext* ctx, json_object* d, CPackChunk* c) {
  return Pack_EncodeEntryList(ctx, d, "timelines", "a time line", EncodeTimeLine, c);
}

void DumpTimeLine(const CPackFileView& f, uint32_t i, uint32_t at, std::string* out) {
  if (at == 0) return Pack_Append(out, "    %u (none)\n", i);
  uint32_t name = 0, count = 0;
  if (!f.U32(at, &name) || !f.U32(uint64_t(at) + 4, &count)) return Pack_Append(out, "    %u (bad offset %u)\n", i, at);
  Pack_Append(out, "    %u @%u %s moments %u", i, at, f.Text(name).c_str(), count);
  if (!f.Fits(uint64_t(at) + 8, 8ull * count)) return Pack_Append(out, " (past the file)\n");
  for (uint32_t k = 0; k < count && k < 256; ++k) {
    uint32_t step = 0, actions = 0, first = 0, code = 0;
    f.U32(uint64_t(at) + 8 + 8ull * k, &step);
    f.U32(uint64_t(at) + 12 + 8ull * k, &actions);
    if (actions != 0 && f.U32(uint64_t(actions) + 4, &first) && f.U32(uint64_t(first) + kPackActionCodeWord, &code))
      Pack_Append(out, " [%d code %d]", static_cast<int32_t>(step), static_cast<int32_t>(code));
    else
      Pack_Append(out, " [%d none]", static_cast<int32_t>(step));
  }
  Pack_Append(out, "\n");
}

void DumpTMLN(const CPackFileView& f, const CPackChunkView& c, std::string* out) {
  Pack_DumpCountedWords(f, c, out, "timelines", 1024, true,
                        [&](uint32_t i, uint32_t at) { DumpTimeLine(f, i, at, out); });
}

}  // namespace

extern const CPackCodec g_PackCodec_TMLN = {"TMLN", EncodeTMLN, DumpTMLN};
