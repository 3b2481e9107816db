// The function and variable chunks: every name code uses is resolved, and
// its occurrence chain in the code is patched in place with the result.
#include <cstring>

#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Runner/Runner_Chunks.h"
#include "Files/Runner/Core/Runner_Error.h"
#include "Files/Runner/Core/Runner_GameFile.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

constexpr int32_t kArgumentsId = 10000000;
constexpr int32_t kLocalId = -6;

// The chains of one file never hold more occurrences than the file has
// words; a count beyond that is malformed rather than a long loop.
struct CChainBudget {
  uint64_t left;
  explicit CChainBudget(size_t imageSize) : left(imageSize / 4) {}
  bool Take(uint32_t count) {
    if (count > left) return false;
    left -= count;
    return true;
  }
};

// Walks K occurrences: `word` is the patched word's offset from the
// occurrence. Each step reads the distance with `distance`, writes with
// `patch`; false when a word lies outside the image.
template <typename Distance, typename Patch>
bool WalkChain(uint8_t* image, size_t imageSize, uint32_t first, uint32_t count, uint32_t word, Distance distance,
               Patch patch) {
  uint32_t at = first;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t patched = static_cast<uint64_t>(at) + word;
    if (!Bytes_Fit(imageSize, patched, 4)) return false;
    uint8_t* p = image + patched;
    const uint32_t old = Bytes_ReadU32(p);
    const uint32_t v = patch(old);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
    at += distance(old);  // 32-bit offsets wrap as the format's do
  }
  return true;
}

int32_t SignExtend(uint32_t v, int bits) {
  const uint32_t sign = 1u << (bits - 1);
  v &= (sign << 1) - 1;
  return static_cast<int32_t>((v ^ sign) - sign);
}

// Reported as a run-time error, which ends the process with exit code 1.
[[noreturn]] void Unresolved(const char* format, const char* name) {
  RuntimeError_Show(format, name);
  // Reached only while errors are suppressed: the load still cannot go on.
  Runner_Exit(1);
}

}  // namespace

bool FUNC_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  const bool newFormat = g_GeneralInfo.version >= 15;
  const CPayload p{payload, length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length)};
  uint32_t count = p.length / 12, at = 0;
  if (newFormat) {
    if (!p.U32(0, &count) || count > (p.length - 4) / 12)
      return GameFile_Refused("the function table runs past its chunk");
    at = 4;
  }
  CChainBudget budget(imageSize);
  for (uint32_t i = 0; i < count; ++i, at += 12) {
    const char* name = nullptr;
    uint32_t occurrences = 0, first = 0;
    if (!p.Text(at, &name) || !name) return GameFile_Refused("a function name lies outside the file");
    p.U32(at + 4, &occurrences);
    p.U32(at + 8, &first);
    int index = -1;
    Function_Find(name, &index);
    if (index < 0) Unresolved("Error on load\nUnable to find function %s\n", name);
    if (!budget.Take(occurrences)) return GameFile_Refused("a function's occurrences outnumber the file's words");
    const uint32_t word = newFormat ? 0 : 4;
    const bool walked = WalkChain(
        image, imageSize, first, occurrences, word, [](uint32_t old) { return old; },
        [index](uint32_t) { return static_cast<uint32_t>(index); });
    if (!walked) return GameFile_Refused("a function's occurrence lies outside the file");
  }
  if (!newFormat) return true;
  const uint8_t* locals = payload + at;
  if (!Code_Variable_LoadCodeLocals(locals, p.length - at, image, imageSize))
    return GameFile_Refused("the code locals run past the function chunk");
  return true;
}

bool VARI_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  if (length < 32) {
    Code_Variable_Init(0, 0);
    return false;
  }
  const bool newFormat = g_GeneralInfo.version >= 15;
  const CPayload p{payload, length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length)};
  CChainBudget budget(imageSize);
  const uint32_t entrySize = newFormat ? 20 : 12;
  uint32_t at = 0;
  if (newFormat) {
    uint32_t globals = 0, instances = 0, maxLocals = 0;
    p.U32(0, &globals);
    p.U32(4, &instances);
    p.U32(8, &maxLocals);
    if (instances == 0) instances = 2;
    // Every global needs a name in the file: a count beyond the file's
    // length is malformed, not a size to allocate.
    if (globals > imageSize) return GameFile_Refused("the global variable count exceeds what the file can name");
    const uint32_t entries = (p.length - 12 + 19) / 20;
    Code_Variable_Init(static_cast<int>(globals), static_cast<int>(entries));
    if (g_ScriptObjectMode) Code_Variable_FindGlobalOrAdd("arguments", -1, kArgumentsId);
    at = 12;
  }
  for (; p.Has(at, entrySize); at += entrySize) {
    uint32_t nameOffset = 0;
    p.U32(at, &nameOffset);
    if (newFormat && nameOffset == 0) break;
    const char* name = nullptr;
    if (!p.Text(at, &name) || !name) return GameFile_Refused("a variable name lies outside the file");
    int result = 0;
    if (newFormat) {
      int32_t type = 0, id = 0;
      p.I32(at + 4, &type);
      p.I32(at + 8, &id);
      if (id == kLocalId) {
        const bool arguments = g_ScriptObjectMode && std::strcmp(name, "arguments") == 0;
        type = arguments ? -1 : kLocalId;
        id = arguments ? kArgumentsId : kLocalId;
      }
      result = Code_Variable_FindGlobalOrAdd(name, type, id);
    } else {
      result = Code_Variable_FindOrAddName(name);
    }
    if (result < 0) Unresolved("Error on load\nUnable to find variable %s\n", name);
    uint32_t occurrences = 0, first = 0;
    p.U32(at + entrySize - 8, &occurrences);
    p.U32(at + entrySize - 4, &first);
    if (!budget.Take(occurrences)) return GameFile_Refused("a variable's occurrences outnumber the file's words");
    const int distanceBits = newFormat ? 28 : 29;
    const uint32_t merged = static_cast<uint32_t>(result) & 0x07FFFFFFu;
    const bool walked = WalkChain(
        image, imageSize, first, occurrences, 4,
        [distanceBits](uint32_t old) { return static_cast<uint32_t>(SignExtend(old, distanceBits)); },
        [merged](uint32_t old) { return (old & 0xF8000000u) | merged; });
    if (!walked) return GameFile_Refused("a variable's occurrence lies outside the file");
  }
  return true;
}
