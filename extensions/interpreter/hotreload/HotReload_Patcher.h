// The source patcher: one changed source's text into a ready program built
// from the project's globals source, then the macro and enum sources the
// text names, in the order first met, each followed by the sources it
// names in turn, and the changed source last. A macro counts wherever it
// is named, an enum only where its name is followed by a period and not
// preceded by one. Dependency sources keep their tokens (or the mark of a
// failed tokenizing, count -1, which leaves them out from then on) for
// later compiles; they are tokenized into the state's pool, where they live.
// Dependencies are followed with a work list, so a long chain of macros
// needs no native stack.
#pragma once

#include <string_view>

class vrs_program;
class vrs_source;

// A ready program whose h_tag is the name (its main script is named so
// too), owned by the client (HotReload_Owned.h); null when the text did not
// tokenize or the program is not ready (then released). Either way
// tess_tesslet_patcher_error_text is the tokenizer's or the program's text.
vrs_program* tess_tesslet_patcher_compile_ex(std::string_view name, std::string_view code);
// Marks the identifier handled and adds the source with its dependencies
// to the program being built (tess_async_http_1_acc).
void tess_tesslet_patcher_add_source(std::string_view ident, vrs_source* source);
