// The tokenizer: the text of a source as its tokens, in one pass over the
// text's bytes. Rows and columns count from 1; columns count characters.
#pragma once

#include "extensions/interpreter/support/Support_Enum.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Token.h"

class vrs_source;

// The source's tokens in source order, or no list after a failure (then
// vrs_parser_error_text and vrs_parser_error_pos say what and where).
// A start below 0 scans the whole text and, the first time, stores the end
// position in source->h___eof. A start of 0 or more resumes at that offset
// with the row and row start of the last resume run (vrs_parser_tem_row,
// _row_start) and stops early just past a "}" that closes a brace opened
// before start, leaving where it stopped in vrs_parser_tem_end, _row and
// _row_start. A success sets vrs_parser_tokens_found; a failure changes
// none of these. Positions are made in the current pool.
CEnumListRef vrs_parser_run(vrs_source* source, double start = -1);
// The same run into tokens as the parser reads them (no token values):
// false after a failure, with the same records left as vrs_parser_run's.
bool Tokenizer_Scan(vrs_source* source, double start, CTokenList& tokens);
