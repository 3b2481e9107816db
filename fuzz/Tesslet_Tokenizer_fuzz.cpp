// Fuzz target: any bytes as the text of a script, as the development
// server hands sources to the tokenizer: scanned from the start, printed,
// and scanned again in resume mode from an offset the input picks. Nothing
// may crash, leak, hang or trip a sanitizer; refusing a text with its error
// is fine.
#include <cstdint>
#include <string>

#include "Files/Runner/Runner_Hooks.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Run.h"

namespace {
constexpr size_t kPrinted = 64;  // printing is slow; the first tokens show it works
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  Tess_HostStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTessPool pool;  // this input's positions
  CTessPoolScope scope(pool);
  CTessState& state = Tess();
  vrs_source* source = vrs_source::Make("fuzz", std::string(reinterpret_cast<const char*>(data), size));
  if (CEnumListRef tokens = vrs_parser_run(source)) {
    for (size_t i = 0; i < tokens->items.size() && i < kPrinted; ++i) vrs_std_Core_stringify(*tokens->items[i]);
  }
  state.vrs_parser_tem_row = 1;
  state.vrs_parser_tem_row_start = 0;
  vrs_parser_run(source, size > 0 ? data[0] % (size + 1) : 0);
  state.vrs_parser_error_pos = nullptr;  // it lives in this input's pool
  return 0;
}
