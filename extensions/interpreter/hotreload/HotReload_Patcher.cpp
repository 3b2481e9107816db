#include "extensions/interpreter/hotreload/HotReload_Patcher.h"

#include <vector>

#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Owned.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Run.h"

namespace {
// One source whose tokens are being indexed, and how far.
struct CIndexFrame {
  CEnumListRef tokens;
  size_t count;
  size_t next = 0;
};

bool IsKind(const CEnumList& tokens, size_t i, int kind) {
  return i < tokens.items.size() && tokens.items[i] && tokens.items[i]->Index() == kind;
}

size_t CountOf(const vrs_source& source) {
  const double count = source.h_token_count;
  const size_t listed = source.h_tokens ? source.h_tokens->items.size() : 0;
  return count >= 0 && count < double(listed) ? static_cast<size_t>(count) : listed;
}

// Tokenizes a dependency source once, in the state's pool; false (the
// source marked) when it does not tokenize.
bool EnsureTokens(vrs_source& source) {
  if (source.h_token_count < 0) return false;
  if (source.h_tokens) return true;
  CTessState& state = Tess();
  CTessPoolScope lasting(state.pool);
  CEnumListRef tokens = vrs_parser_run(&source);
  if (!tokens) {
    source.h_token_count = -1;
    return false;
  }
  source.h_tokens = tokens;
  source.h_token_count = state.vrs_parser_tokens_found;
  return true;
}

// The source a token names for this compile, or null. Marks a name that
// is neither a macro nor an enum handled.
vrs_source* Dependency(const CEnumList& tokens, size_t i) {
  if (!IsKind(tokens, i, VRS_TOKEN_IDENT)) return nullptr;
  CTessState& state = Tess();
  const std::string name = Tess_ValueText(tokens.items[i]->ValueAt(1));
  if (state.tess_async_http_1_found.Has(name)) return nullptr;
  if (vrs_source* const* macro = state.tess_tess_macros.Find(name)) return *macro;
  if (vrs_source* const* e = state.tess_tess_enums.Find(name)) {
    // A field of that name, or the name alone, is no use of the enum.
    if (i > 0 && IsKind(tokens, i - 1, VRS_TOKEN_PERIOD)) return nullptr;
    return IsKind(tokens, i + 1, VRS_TOKEN_PERIOD) ? *e : nullptr;
  }
  state.tess_async_http_1_found.Set(name, true);
  return nullptr;
}

// The sources that the tokens name, depth first in the order met, each
// right before its own dependencies.
void IndexTokens(const CEnumListRef& tokens, size_t count) {
  CTessState& state = Tess();
  std::vector<CIndexFrame> work;
  work.push_back({tokens, count});
  while (!work.empty()) {
    CIndexFrame& frame = work.back();
    if (frame.next >= frame.count) {
      work.pop_back();
      continue;
    }
    const size_t i = frame.next++;
    vrs_source* source = Dependency(*frame.tokens, i);
    if (!source) continue;
    state.tess_async_http_1_found.Set(Tess_ValueText(frame.tokens->items[i]->ValueAt(1)), true);
    if (!EnsureTokens(*source)) continue;
    state.tess_async_http_1_acc.push_back(source);
    work.push_back({source->h_tokens, CountOf(*source)});
  }
}
}  // namespace

void tess_tesslet_patcher_add_source(std::string_view ident, vrs_source* source) {
  CTessState& state = Tess();
  state.tess_async_http_1_found.Set(ident, true);
  if (!source || !EnsureTokens(*source)) return;
  state.tess_async_http_1_acc.push_back(source);
  IndexTokens(source->h_tokens, CountOf(*source));
}

vrs_program* tess_tesslet_patcher_compile_ex(std::string_view name, std::string_view code) {
  CTessState& state = Tess();
  std::unique_ptr<CTessOwnedProgram> owned = tess_program_prepare();
  vrs_source* changed = nullptr;
  {
    CTessPoolScope scope(owned->pool);
    changed = vrs_source::Make(name, code, name);
    CEnumListRef tokens = vrs_parser_run(changed);
    if (!tokens) {
      state.tess_tesslet_patcher_error_text = state.vrs_parser_error_text;
      return nullptr;
    }
    changed->h_tokens = tokens;
    changed->h_token_count = state.vrs_parser_tokens_found;
  }
  state.tess_async_http_1_found.h_clear();
  state.tess_async_http_1_acc.clear();
  // Tokenized ahead like the other shared sources, so the build reuses
  // tokens that live as long as the source. Unlike them it is never left
  // out: one that does not tokenize reaches the builder, whose warning
  // then says so, rather than every global going missing unsaid.
  if (state.tess_tess_globals) {
    EnsureTokens(*state.tess_tess_globals);
    state.tess_async_http_1_acc.push_back(state.tess_tess_globals);
  }
  IndexTokens(changed->h_tokens, CountOf(*changed));
  state.tess_async_http_1_acc.push_back(changed);
  vrs_program* program = tess_program_build(std::move(owned), state.tess_async_http_1_acc);
  state.tess_tesslet_patcher_error_text = program->h_error_text;
  if (!program->h_is_ready) {
    tess_program_release(program);
    return nullptr;
  }
  program->h_tag = CTessValue::String(name);
  return program;
}
