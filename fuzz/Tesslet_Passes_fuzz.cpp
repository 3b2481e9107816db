// Fuzz target: deep programs through the interpreter's semantic passes. An
// input is a repeat count (its first two bytes, little-endian, at most
// kMostRepeats) and up to five texts split at zero bytes: head, opening,
// middle, closing and tail. The program is the head, the opening repeated
// that many times, the middle, the closing repeated as often, then the tail;
// in the repeated texts "$" stands for the repeat's number and "%" for the
// next one, in the middle and the tail "$" for the count (so an opening
// "enum E$ { A = E%.A + 1 }" and a middle "enum E$ { A = 1 }" make a chain
// of enums each referring to the next). The program is parsed, checked and
// compiled. Nothing may crash, overflow the stack, leak or trip a
// sanitizer: past each nesting bound the program is refused with its error.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Files/Code/QZVRSException.h"
#include "Files/Runner/Runner_Hooks.h"
#include "extensions/interpreter/compiler/Compiler_Run.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
constexpr uint32_t kMostRepeats = 4096;     // past every nesting bound of the parser and the passes
constexpr size_t kMostBytes = 1 << 19;      // of the program: each input stays quick
constexpr size_t kParts = 5;
constexpr const char* kApi[] = {
    "function f(x)",       "function max(...)#",  "function sqrt(x)#",      "function string(x)#",
    "variable fps*",       "variable room_speed", "variable view_xport[]", "variable :alarm[]",
    "constant c_red 255",  "constant c_name \"red\"",
};

// The text with "$" and "%" replaced by the two numbers, added to out.
void Expand(std::string_view text, uint32_t number, std::string* out) {
  for (char c : text) {
    if (c == '$') *out += std::to_string(number);
    else if (c == '%') *out += std::to_string(number + 1);
    else *out += c;
  }
}

// The program of the input, or false when it would grow past kMostBytes.
bool Program(const uint8_t* data, size_t size, std::string* program) {
  if (size < 2) return false;
  const uint32_t repeats = (data[0] | uint32_t{data[1]} << 8) % (kMostRepeats + 1);
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string_view parts[kParts];
  for (size_t i = 0; i < kParts && !rest.empty(); ++i) {
    const size_t zero = i + 1 < kParts ? rest.find('\0') : std::string_view::npos;
    parts[i] = rest.substr(0, zero);
    rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
  }
  const size_t estimate = parts[0].size() + parts[2].size() + parts[4].size() +
                          size_t{repeats} * (parts[1].size() + parts[3].size()) * 2;
  if (estimate > kMostBytes) return false;
  Expand(parts[0], repeats, program);
  for (uint32_t i = 0; i < repeats; ++i) Expand(parts[1], i, program);
  Expand(parts[2], repeats, program);
  for (uint32_t i = 0; i < repeats; ++i) Expand(parts[3], i, program);
  Expand(parts[4], repeats, program);
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  Tess_HostStart();
  for (const char* line : kApi) vrs_api_add_line(line);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  if (!Program(data, size, &text)) return 0;
  CTessPool pool;  // this input's records
  CTessPoolScope scope(pool);
  // A run-time error met while constants fold leaves the check: a refusal.
  try {
    vrs_program program(std::vector<vrs_source*>{vrs_source::Make("main", text)});
    if (!program.h_error_text && !program.h_check()) vrs_compile_program(&program);
  } catch (const QZVRSException&) {
  }
  // These live in this input's pool, or are this input's program.
  Tess().vrs_parser_error_pos = nullptr;
  Tess().vrs_seek_eval_error_pos = nullptr;
  Tess().vrs_program_seek_inst = nullptr;
  Tess().vrs_compile_error_pos = nullptr;
  return 0;
}
