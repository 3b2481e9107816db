// Tokenizer runs: what a run leaves behind (the token count, the end
// position, the resume state, the failure record), the resume mode, the
// dialect switches, the script-header rule and text slices. The example
// texts themselves are in the corpus (corpus/*.vrs with their goldens);
// TokenizerAgreesWithPython checks generated texts against python3.
#include <cmath>
#include <iomanip>
#include <sstream>

#include "Builtins/ToolRunner.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Dialect.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Run.h"

namespace {
// Runs the tokenizer on short texts and compares the printed tokens, or the failure text, with
// expected lines, then looks at what the run left in the state Tess() returns. Tokens() makes a
// new source, runs it and prints the result, and source then refers to that latest text. The
// default start of -1 asks for a full run and 0 or more for a resume run, which takes its row and
// row start from that state, so several tests set those two first. The last test checks generated
// texts against a python3 script.
class TokenizerTest : public TessletTest {
 protected:
  // The run's tokens as printed, or its failure's text alone.
  std::vector<std::string> Tokens(std::string_view text, double start = -1) {
    source = vrs_source::Make("main", text);
    CEnumListRef tokens = vrs_parser_run(source, start);
    // A null list means the run failed, while an empty list is a success without tokens, so the
    // two must not be merged here.
    if (!tokens) return {Tess().vrs_parser_error_text};
    std::vector<std::string> lines;
    for (const CEnumRef& token : tokens->items) lines.push_back(vrs_std_Core_stringify(*token));
    return lines;
  }
  static std::string Text(const vrs_pos* pos) { return pos ? pos->h_to_string() : "none"; }

  // Replaced by each call of Tokens(), so a check on it must come before the next call.
  vrs_source* source = nullptr;
};

using Lines = std::vector<std::string>;
}  // namespace

TEST_F(TokenizerTest, AnEmptyTextHasNoTokensAndEndsAtColumnZero) {
  // A stale count: the 0 below then proves that a run writes the count even when it finds nothing.
  Tess().vrs_parser_tokens_found = 7;
  EXPECT_EQ(Tokens(""), (Lines{}));
  EXPECT_EQ(Tess().vrs_parser_tokens_found, 0);
  EXPECT_EQ(Text(source->h___eof), "main[L1,c0]");
}

// The end column counts characters, not bytes: the last case has four bytes, two of them for one
// letter, and ends at column 3. It also shows that an unclosed comment is no failure.
TEST_F(TokenizerTest, TheEndPositionIsTheLastLinesLastColumnAndIsSetOnce) {
  struct Case {
    const char* text;
    const char* end;
  } const cases[] = {
      {"a\nb", "main[L2,c1]"}, {"ab", "main[L1,c2]"}, {"a\n", "main[L2,c0]"}, {"/*\xc3\xa9", "main[L1,c3]"}};
  for (const Case& c : cases) {
    Tokens(c.text);
    EXPECT_EQ(Text(source->h___eof), c.end) << c.text;
  }
  // source is still the one of the last case, so the next run repeats on the same object, and
  // comparing pointers shows that the position was not made anew.
  vrs_pos* first = source->h___eof;
  ASSERT_NE(vrs_parser_run(source), nullptr);
  EXPECT_EQ(source->h___eof, first) << "a later run keeps the first end position";
}

TEST_F(TokenizerTest, AFailureChangesNothingButTheFailureRecord) {
  CTessState& state = Tess();
  // A successful resume run comes first, so that the state holds an end, a row and a row start
  // which a failing run could spoil.
  EXPECT_EQ(Tokens("{a}", 0), (Lines{"cub_open(main[L1,c1])", "ident(main[L1,c2], a)", "cub_close(main[L1,c3])"}));
  EXPECT_EQ(Tokens("a b c").size(), 3u);
  double end = state.vrs_parser_tem_end, row = state.vrs_parser_tem_row, rowStart = state.vrs_parser_tem_row_start;

  EXPECT_EQ(Tokens("x\n  y 'z'"), (Lines{"main[L2,c5]: Single quotes are not allowed for strings."}));
  // Still the 3 of "a b c". The failing run had passed x and y before the quote, so a count
  // written along the way would show 2.
  EXPECT_EQ(state.vrs_parser_tokens_found, 3);
  EXPECT_EQ(source->h___eof, nullptr);
  ASSERT_NE(state.vrs_parser_error_pos, nullptr);
  EXPECT_EQ(state.vrs_parser_error_pos->h_src, source);
  EXPECT_EQ(Text(state.vrs_parser_error_pos), "main[L2,c5]");
  // This failure is in a resume run, the mode that stores its end and rows on success, so the
  // three comparisons below cover the case where a write would be expected.
  EXPECT_EQ(Tokens("\"ab", 0), (Lines{"main[L1,c1]: Unclosed string"}));
  EXPECT_EQ(state.vrs_parser_tem_end, end);
  EXPECT_EQ(state.vrs_parser_tem_row, row);
  EXPECT_EQ(state.vrs_parser_tem_row_start, rowStart);

  // Kept as a pointer, so that the check after the successful run notices a new position even if
  // it prints the same.
  vrs_pos* failedAt = state.vrs_parser_error_pos;
  EXPECT_EQ(Tokens("fine").size(), 1u);
  EXPECT_EQ(state.vrs_parser_error_text, "main[L1,c1]: Unclosed string") << "a success leaves the record";
  EXPECT_EQ(state.vrs_parser_error_pos, failedAt);
}

TEST_F(TokenizerTest, TheFailureTextIsThePositionsWholeChain) {
  vrs_source* defs = vrs_source::Make("defs", "");
  vrs_pos* pos = vrs_pos::Make(vrs_source::Make("main", ""), 3, 7);
  // Links a second position behind the first. The printed text joins the two with ">", while the
  // record keeps the head of the chain.
  pos->h_next = vrs_pos::Make(defs, 2, 7);
  // The answer is null although the token list passed in holds a comma, so tokens read before a
  // failure do not come back as a result.
  EXPECT_EQ(vrs_parser_error("Unclosed string", pos, CEnumList::Make({vrs_token_comma(pos)})), nullptr);
  EXPECT_EQ(Tess().vrs_parser_error_text, "main[L3,c7]>defs[L2,c7]: Unclosed string");
  EXPECT_EQ(Tess().vrs_parser_error_pos, pos);
}

TEST_F(TokenizerTest, ResumeRunsStopAfterTheBraceThatClosesAnEarlierOne) {
  CTessState& state = Tess();
  // Here end is the offset just past the brace that stopped the run, and that brace is not among
  // the tokens. In "{a}}" the first closing brace brings the depth back to 0 and is a token; the
  // second, at offset 3, stops the run, so end is 4. In "ab" the start lies past the text, which
  // gives no tokens and leaves the end at 5.
  struct Case {
    const char* text;
    double start;
    Lines tokens;
    double end;
  } const cases[] = {
      {"a+b}c", 0, {"ident(main[L1,c1], a)", "bin_op(main[L1,c2], 16)", "ident(main[L1,c3], b)"}, 4},
      {"{a}}", 0, {"cub_open(main[L1,c1])", "ident(main[L1,c2], a)", "cub_close(main[L1,c3])"}, 4},
      {"begin}x", 0, {"cub_open(main[L1,c1])"}, 6},  // begin leaves the depth alone
      {"end}", 0, {"cub_close(main[L1,c1])"}, 4},    // end never stops a run
      {"q = {b}; }", 2, {"set_op(main[L1,c3], -1)", "cub_open(main[L1,c5])", "ident(main[L1,c6], b)",
                         "cub_close(main[L1,c7])", "semico(main[L1,c8])"}, 10},
      {"ab", 5, {}, 5},
  };
  for (const Case& c : cases) {
    // Each run would otherwise go on from the rows of the one before. With a row start of 0 a
    // column is the offset plus 1, so the "=" at offset 2 in the fifth case is at column 3.
    state.vrs_parser_tem_row = 1;
    state.vrs_parser_tem_row_start = 0;
    EXPECT_EQ(Tokens(c.text, c.start), c.tokens) << c.text;
    EXPECT_EQ(state.vrs_parser_tem_end, c.end) << c.text;
    EXPECT_EQ(source->h___eof, nullptr) << "a resume run leaves the end position alone";
  }
  EXPECT_EQ(Tokens("}}"), (Lines{"cub_close(main[L1,c1])", "cub_close(main[L1,c2])"})) << "only resume runs stop";
}

TEST_F(TokenizerTest, AResumeRunContinuesTheRowsOfTheLastOne) {
  CTessState& state = Tess();
  state.vrs_parser_tem_row = 1;
  state.vrs_parser_tem_row_start = 0;
  EXPECT_EQ(Tokens("a\n\"\xc3\xa9\" }\nlater", 0), (Lines{"ident(main[L1,c1], a)", "cstring(main[L2,c1], \xc3\xa9)"}));
  // The closing brace is at byte 7, so the next run begins at byte 8, on the line feed.
  EXPECT_EQ(state.vrs_parser_tem_end, 8);
  EXPECT_EQ(state.vrs_parser_tem_row, 2);
  // The second line starts at byte 2, and the two-byte letter adds 1. Later columns on that line,
  // taken as offset minus row start plus 1, thus count characters.
  EXPECT_EQ(state.vrs_parser_tem_row_start, 3) << "the row start moved on by the character's second byte";
  // Tokens() makes a new source here, so row 3 can come from the shared state alone. The line feed
  // at byte 8 moves the row start to 9, and b at byte 15 gets column 7.
  EXPECT_EQ(Tokens("a\n\"\xc3\xa9\" }\nlater b}", 8), (Lines{"ident(main[L3,c1], later)", "ident(main[L3,c7], b)"}));
  EXPECT_EQ(state.vrs_parser_tem_row, 3);
}

TEST_F(TokenizerTest, TheDialectSwitchesDecideFiveWordsAtEachWord) {
  CTessState& state = Tess();
  // The five words hang on three switches: one for try, catch and throw, one for new and one for
  // function. A word whose switch is off is an ordinary identifier.
  const char* words = "try catch throw new function";
  // As the start-up leaves them before it turns the dialect on.
  state.vrs_parser_has_func_literal = false;
  state.vrs_parser_has_constructor = false;
  state.vrs_parser_has_try_catch = true;
  EXPECT_EQ(Tokens(words), (Lines{"keyword(main[L1,c1], 21)", "keyword(main[L1,c5], 22)", "keyword(main[L1,c11], 23)",
                                 "ident(main[L1,c17], new)", "ident(main[L1,c21], function)"}));
  EXPECT_TRUE(vrs_parser_set_modern(CTessValue::Bool(false)).Get().real == 0);
  EXPECT_EQ(Tokens(words), (Lines{"ident(main[L1,c1], try)", "ident(main[L1,c5], catch)", "ident(main[L1,c11], throw)",
                                 "ident(main[L1,c17], new)", "ident(main[L1,c21], function)"}));
  EXPECT_FALSE(state.vrs_parser_modern);
  // A number other than 0 or 1 shows both that it counts as on and that the answer is not turned
  // into a boolean.
  EXPECT_EQ(Show(vrs_parser_set_modern(CTessValue::Real(2))), "2") << "the answer is the argument itself";
  EXPECT_TRUE(state.vrs_parser_modern && state.vrs_parser_has_func_literal && state.vrs_parser_has_try_catch &&
              state.vrs_parser_has_constructor);
  EXPECT_EQ(Tokens(words), (Lines{"keyword(main[L1,c1], 21)", "keyword(main[L1,c5], 22)", "keyword(main[L1,c11], 23)",
                                 "keyword(main[L1,c17], 25)", "keyword(main[L1,c21], 24)"}));
  EXPECT_TRUE(vrs_parser_set_modern().IsUndefined());
  EXPECT_FALSE(state.vrs_parser_modern || state.vrs_parser_has_func_literal || state.vrs_parser_has_try_catch ||
               state.vrs_parser_has_constructor)
      << "undefined is off";
  // Sets one switch directly, without vrs_parser_set_modern, to show that they work independently:
  // new becomes a keyword while try stays an identifier.
  state.vrs_parser_has_constructor = true;
  EXPECT_EQ(Tokens("new try"), (Lines{"keyword(main[L1,c1], 25)", "ident(main[L1,c5], try)"}));
}

// The header's last parameter is 1 when just blanks, comments or a carriage return stand before
// the line feed. A string, a semicolon or the end of the text gives 0, even when the string itself
// holds a line feed.
TEST_F(TokenizerTest, AScriptHeaderEndsItsLineWhenALineFeedFollowsIt) {
  struct Case {
    const char* text;
    const char* header;
  } const cases[] = {
      {"#define a /* one\ntwo */\n", "header(main[L1,c1], a, 1)"},  // line feeds inside comments do not count
      {"#define a // x\n", "header(main[L1,c1], a, 1)"},
      {"#define a @\"x\ny\"\n", "header(main[L1,c1], a, 0)"},
      {"#define a;\n", "header(main[L1,c1], a, 0)"},
      {"#define a", "header(main[L1,c1], a, 0)"},
      {"x\n#define a\r\n", "header(main[L2,c1], a, 1)"},
  };
  for (const Case& c : cases) {
    Lines lines = Tokens(c.text);
    // Searches the whole list, since the header is not the first token in the last case and other
    // tokens follow it in some.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.header), lines.end()) << c.text;
  }
  EXPECT_EQ(Tokens("#define a\n#define b"), (Lines{"header(main[L1,c1], a, 1)", "header(main[L2,c1], b, 0)"}));
}

// Each text stops where a further byte could still matter, so the run must settle for the shorter
// token or fail. In the "\x" case the closing quote falls where the escape's digits belong, which
// leaves the string unclosed.
TEST_F(TokenizerTest, ALookAheadAtTheEndOfTheTextSeesNoByte) {
  struct Case {
    const char* text;
    const char* last;
  } const cases[] = {
      {"+", "bin_op(main[L1,c1], 16)"},       {"a=", "set_op(main[L1,c2], -1)"},
      {"<", "bin_op(main[L1,c1], 66)"},       {">>", "bin_op(main[L1,c1], 33)"},
      {"!", "un_op(main[L1,c1], 1)"},         {"&", "bin_op(main[L1,c1], 49)"},
      {"@", "at_sign(main[L1,c1])"},          {".", "period(main[L1,c1])"},
      {"$", "dollar_sign(main[L1,c1])"},      {"0x", "number(main[L1,c1], 0, 0x)"},
      {"5.", "number(main[L1,c1], 5, 5.)"},   {"#", "hash(main[L1,c1])"},
      {"/", "bin_op(main[L1,c1], 1)"},        {"/*", "(none)"},
      {"\"\\x\"", "main[L1,c1]: Unclosed string"}, {"\"\\u0", "main[L1,c1]: Unclosed string"},
      {"\"\\", "main[L1,c1]: Unclosed string"},     {"\"\\\r", "main[L1,c1]: Unclosed string"},
      {"@'", "main[L1,c1]: Unclosed string"},
  };
  for (const Case& c : cases) {
    Lines lines = Tokens(c.text);
    // A failure's text is the one line Tokens() returns, so back() serves for tokens and failures
    // alike.
    EXPECT_EQ(lines.empty() ? "(none)" : lines.back(), c.last) << c.text;
  }
}

TEST_F(TokenizerTest, SlicesAreTheBytesUpToAZeroByte) {
  // Built from pieces, because a plain literal with a zero byte inside would end there when turned
  // into a std::string.
  std::string text = "ab" + std::string(1, '\0') + "cd";
  EXPECT_EQ(vrs_parser_buf_sub(text, 1, 1), "");
  EXPECT_EQ(vrs_parser_buf_sub(text, 0, 2), "ab");
  // The range covers offsets 1 to 4, but the zero byte at offset 2 ends the slice after "b".
  EXPECT_EQ(vrs_parser_buf_sub(text, 1, 5), "b");
  EXPECT_EQ(vrs_parser_buf_sub(text, 3, 99), "cd") << "offsets are brought inside the text";
  EXPECT_EQ(vrs_parser_buf_sub(text, 4, 2), "");
  std::string longText(5000, 'x');
  EXPECT_EQ(vrs_parser_buf_sub(longText, 0, 5000), longText);
  // The zero byte shortens the string's value, not the reading: the literal takes five bytes and a
  // space follows, so c is still found at column 7.
  EXPECT_EQ(Tokens(std::string("\"a") + '\0' + "b\" c"), (Lines{"cstring(main[L1,c1], a)", "ident(main[L1,c7], c)"}));
}

// The literal is 10 to the power 400, beyond the largest double of about 1.8e308. The value
// becomes infinity while the token's text keeps all 401 digits.
TEST_F(TokenizerTest, ALiteralTooLargeForARealIsInfinityWithItsText) {
  std::string digits = "1" + std::string(400, '0');
  CEnumListRef tokens = vrs_parser_run(vrs_source::Make("main", digits));
  ASSERT_TRUE(tokens && tokens->items.size() == 1);
  const RValue& value = tokens->items[0]->ValueAt(1);
  EXPECT_EQ(RValue_Kind(&value), RVK_REAL);
  EXPECT_TRUE(std::isinf(value.real) && value.real > 0);
  EXPECT_EQ(Show(CTessValue(tokens->items[0]->ValueAt(2))), digits);
}

TEST_F(TokenizerTest, NumberValuesAreThoseTheLiteralParserGives) {
  for (const char* text :
       {"0", "007", "1.", "0.50", ".5", "3.14159265358979323846", "123456789012345678901234567890"}) {
    CEnumListRef tokens = vrs_parser_run(vrs_source::Make("main", text));
    ASSERT_TRUE(tokens && !tokens->items.empty()) << text;
    CTessValue expected = vrs_std_Core_parseFloat(tokens->items[0]->ValueAt(2));
    // Compared exactly, without a tolerance: both sides start from the token's own text and must
    // round to the same double.
    EXPECT_EQ(tokens->items[0]->ValueAt(1).real, expected.Get().real) << text;
  }
}

namespace {
// Generated cases for python3: one "KIND HEX-OF-THE-TEXT" line each.
struct CPythonCase {
  std::string kind;  // col, escape, number, hex
  // Whole UTF-8 characters throughout, since the script decodes each payload as UTF-8 before it
  // works on it.
  std::string text;
};

// Hexadecimal keeps spaces and line feeds out of the listing, which the script reads by line and
// splits at blanks. The bytes are taken as unsigned char, because a negative char would print as a
// sign-extended int such as ffffffc3.
std::string Hex(std::string_view bytes) {
  std::ostringstream out;
  for (unsigned char c : bytes) out << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(c);
  return out.str();
}

std::vector<CPythonCase> PythonCases() {
  // A fixed seed gives the same cases in every run, so a failing case can be repeated. Adding or
  // moving a call of next changes all cases after it.
  uint32_t x = 12345;
  auto next = [&x](uint32_t n) {
    x = x * 1664525u + 1013904223u;
    // Gives 0 to n - 1, so n must not be 0. The shift drops the lowest bits, which repeat after
    // short periods in a generator of this kind.
    return (x >> 8) % n;
  };
  // Order matters: strings draw from the first six entries, comments from all eight, so the
  // carriage return must stay behind the sixth. No entry holds a slash, so a "*" in a comment body
  // cannot close it early.
  static const char* const kChars[] = {"a",          " ",          "\xc3\xa9", "\xe2\x82\xac",
                                       "\xf0\x9f\x98\x80", "\xe4\xb8\xad", "\r",        "*"};
  // The first 10 characters are the decimal digits and all 22 the hexadecimal ones, so next(10)
  // and next(22) pick the right set.
  static const char* const kDigits = "0123456789abcdefABCDEF";
  std::vector<CPythonCase> cases;
  for (int i = 0; i < 300; ++i) {
    // Multi-byte text inside a string, then inside a block comment with line feeds.
    std::string body;  // a string holds no carriage return
    for (uint32_t n = next(12); n > 0; --n) body += kChars[next(i % 2 == 0 ? 6 : 8)];
    std::string text = i % 2 == 0 ? "\"" + body + "\"" : "/*" + body + (next(2) ? "\n" : "") + body + "*/";
    // The closing " x" is the mark whose place both sides report. The script finds it by searching
    // from the end, and no body contains an x.
    text = std::string(next(3), ' ') + text + " x";
    cases.push_back({"col", text});
  }
  for (int i = 0; i < 300; ++i) {
    std::string text = "\"";
    for (uint32_t n = 1 + next(4); n > 0; --n) {
      bool u = next(2) == 0;
      text += u ? "\\u" : "\\x";
      // Any digits may come up, so surrogates and zero occur too. The script encodes surrogates as
      // three bytes each and cuts the value at the first zero byte, as the tokenizer does.
      for (int d = u ? 4 : 2; d > 0; --d) text += kDigits[next(22)];
      // The added character may be "a", itself a hexadecimal digit, which shows whether an escape
      // stops after its two or four digits.
      if (next(3) == 0) text += kChars[next(6)];
    }
    cases.push_back({"escape", text + "\""});
  }
  for (int i = 0; i < 300; ++i) {
    std::string text;
    for (uint32_t n = next(3) == 0 ? 0 : 1 + next(20); n > 0; --n) text += kDigits[next(10)];
    // An empty whole part forces the point, as there would be no number otherwise.
    if (text.empty() || next(2) == 0) {
      text += ".";
      // A lone "." gets at least one digit, because by itself it is a period token. After a whole
      // part the digits may be missing, as in "5.".
      for (uint32_t n = (text.size() == 1 ? 1 : 0) + next(20); n > 0; --n) text += kDigits[next(10)];
    }
    cases.push_back({"number", text});
  }
  for (int i = 0; i < 300; ++i) {
    std::string digits;
    // Up to 20 digits, while 16 already fill 64 bits. The script keeps the low 64 bits and reads
    // them as signed, so sixteen F digits mean -1.
    for (uint32_t n = 1 + next(20); n > 0; --n) digits += kDigits[next(22)];
    cases.push_back({"hex", (next(2) ? "0x" : "$") + digits});
  }
  return cases;
}

// What python3 says of each case, one line each: the column of x; the
// value's bytes in hexadecimal; the value's bits in hexadecimal and its
// text by the printed form's rule; the signed 64-bit value.
constexpr const char* kPython = R"(
import struct, sys
for line in open(sys.argv[1]):
    kind, payload = line.split()
    text = bytes.fromhex(payload).decode('utf-8')
    if kind == 'col':
        before = text[:text.rindex(' x') + 1]
        print(before.count('\n') + 1, len(before) - (before.rfind('\n') + 1) + 1)
    elif kind == 'escape':
        out, i = b'', 1
        while i < len(text) - 1:
            if text[i] == '\\':
                n = 4 if text[i + 1] == 'u' else 2
                out += chr(int(text[i + 2:i + 2 + n], 16)).encode('utf-8', 'surrogatepass')
                i += 2 + n
            else:
                out += text[i].encode('utf-8')
                i += 1
        print(out.split(b'\0')[0].hex() or '-')
    elif kind == 'number':
        v = float(text)
        shown = '%.16f' % v
        shown = shown.rstrip('0')
        shown = shown[:-1] if shown.endswith('.') else shown
        print(struct.pack('<d', v).hex(), shown)
    else:
        v = int(text[2:] if text.startswith('0x') else text[1:], 16) & (2**64 - 1)
        print(v - 2**64 if v >= 2**63 else v)
)";

// The same from the tokenizer.
std::string TokenizerAnswer(const CPythonCase& c) {
  CEnumListRef tokens = vrs_parser_run(vrs_source::Make("main", c.text));
  // Such an answer matches no line of the script, so a failed run shows up as a mismatch with its
  // reason.
  if (!tokens || tokens->items.empty()) return "failed: " + Tess().vrs_parser_error_text;
  const CEnumValue& first = *tokens->items.front();
  if (c.kind == "col") {
    // The x is the last token: a string before it is a token of its own, a comment is none.
    const vrs_pos* at = tokens->items.back()->Position();
    return Tess_ValueText(RValue_MakeReal(at->h_row)) + " " + Tess_ValueText(RValue_MakeReal(at->h_col));
  }
  if (c.kind == "escape") {
    std::string value = CTessValue(first.ValueAt(1)).Text();
    // The script also prints "-" for an empty value, so that its line is not blank.
    return value.empty() ? "-" : Hex(value);
  }
  const RValue& value = first.ValueAt(1);
  if (c.kind == "number") {
    double d = value.real;
    // The bytes are taken in memory order and the script packs the value little-endian, so the
    // comparison expects a little-endian machine. It catches a difference in the last bit that the
    // printed text could hide.
    return Hex(std::string_view(reinterpret_cast<const char*>(&d), sizeof d)) + " " + vrs_std_Core_stringify(value);
  }
  // The kind is checked as well as the number: a real of equal value would not pass.
  return RValue_Kind(&value) == RVK_INT64 ? std::to_string(value.i64) : "not an int64";
}
}  // namespace

TEST_F(TokenizerTest, TokenizerAgreesWithPython) {
  SKIP_WITHOUT_TOOL("python3");
  std::vector<CPythonCase> cases = PythonCases();
  std::string listing;
  for (const CPythonCase& c : cases) listing += c.kind + " " + Hex(c.text) + "\n";
  tool_test::TempFile file(std::vector<uint8_t>(listing.begin(), listing.end()));
  tool_test::TempFile program(std::vector<uint8_t>(kPython, kPython + std::strlen(kPython)));
  std::istringstream python(tool_test::RunTool("python3 " + program.Path() + " " + file.Path()));
  for (const CPythonCase& c : cases) {
    std::string expected;
    // Answers are matched to cases by their order, one line each, so the test stops here when a
    // line is missing.
    ASSERT_TRUE(std::getline(python, expected)) << "python's answer ended early";
    EXPECT_EQ(TokenizerAnswer(c), expected) << c.kind << " " << c.text;
  }
}
