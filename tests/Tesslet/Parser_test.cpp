// The builder and the first program form: what a build leaves behind
// (token reuse, lexical failures, the line kinds), the bounds on nesting
// and macro copies, and registration across sources. The syntax itself is
// checked by the parse corpus (parse/*.vrs and their goldens, Tool_test).
#include <string>
#include <vector>

#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_Enums.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Run.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_ProgramText.h"

namespace {
// The tests hand their text to the builder's constructor, which does the whole build; the results
// are then read from the builder's fields.
class ParserTest : public TessletTest {
 protected:
  static std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  }
  // The error of a build of the text, "" when it succeeded.
  static std::string ErrorOf(const std::string& text) {
    // The builder is gone on return, so after this call a test can inspect just the state that is
    // kept outside it.
    vrs_builder builder(nullptr, nullptr, vrs_source::Make("main", text));
    return builder.h_error_text.value_or("");
  }
  // With opt set, a source that fails to build is skipped and its error collected, while a failing
  // source without it ends the program's build.
  static vrs_source* Source(const char* name, const char* text, bool opt = false) {
    return vrs_source::Make(name, text, std::nullopt, opt);
  }
};
}  // namespace

TEST_F(ParserTest, ASourcesOwnTokensAreUsedWithTheirCount) {
  vrs_source* source = vrs_source::Make("main", "a = 1; b = 2;");
  // Tokens stored on the source beforehand are taken over by the builder in place of a new
  // tokenizer run; the pointer comparison below proves that the list is shared, not copied.
  source->h_tokens = vrs_parser_run(source);
  ASSERT_TRUE(source->h_tokens);
  // The text has eight tokens, four for each statement, so a count of 4 cuts the list right after
  // the first semicolon.
  source->h_token_count = 4;  // a = 1 ;
  vrs_builder builder(nullptr, nullptr, source);
  EXPECT_FALSE(builder.h_error_text);
  EXPECT_EQ(builder.h_tokens.get(), source->h_tokens.get());
  EXPECT_EQ(builder.h_length, 4);
  ASSERT_EQ(builder.h_scripts.size(), 1u);
  EXPECT_EQ(builder.h_scripts[0]->h_node->Index(), VRS_NODE_SET_OP) << "only the counted statement is parsed";

  source->h_token_count = 100;  // more than the list holds: the list's own length bounds it
  vrs_builder whole(nullptr, nullptr, source);
  EXPECT_EQ(whole.h_length, 8);
  // Two statements are wrapped in a block, whereas the single one above became the script's node
  // directly.
  EXPECT_EQ(whole.h_scripts[0]->h_node->Index(), VRS_NODE_BLOCK);
}

TEST_F(ParserTest, ALexicalErrorIsCopiedAndNothingIsParsed) {
  vrs_builder builder(nullptr, nullptr, vrs_source::Make("main", "x = 1;\n'a'"));
  EXPECT_EQ(builder.h_error_text, Tess().vrs_parser_error_text);
  EXPECT_EQ(builder.h_error_pos, Tess().vrs_parser_error_pos);
  EXPECT_FALSE(builder.h_length);
  EXPECT_TRUE(builder.h_scripts.empty());
}

TEST_F(ParserTest, AnEmptySourceHasTheMainScriptWithAnEmptyBlockAtTheEnd) {
  vrs_source* source = vrs_source::Make("scr_a.gml", "");
  vrs_builder builder(nullptr, nullptr, source);
  ASSERT_EQ(builder.h_scripts.size(), 1u);
  vrs_script* main = builder.h_scripts[0];
  // The script is named after its source without the extension, so scr_a.gml gives scr_a.
  EXPECT_EQ(main->h_name, "scr_a");
  EXPECT_EQ(main->h_pos, source->h_get_eof());
  ASSERT_EQ(main->h_node->Index(), VRS_NODE_BLOCK);
  EXPECT_EQ(main->h_node->Position(), source->h_get_eof());
  // A node's parameters start with its position at 0, so the block's statement list is at 1.
  EXPECT_TRUE(EnumParam_Get<CEnumListRef>(main->h_node->Param(1))->items.empty());
}

// Each error method writes the position text (with a derived position's
// origin after ">"), ": " and its phrase, at the item's own position, and
// a later report replaces the earlier one whole.
TEST_F(ParserTest, ErrorMethodsRecordTheTextAtTheItemsPosition) {
  vrs_source* source = Source("lib", "x");
  vrs_builder builder(nullptr, nullptr, source);
  vrs_pos* origin = vrs_pos::Make(source, 9, 4);
  vrs_pos* use = vrs_pos::Make(source, 2, 5);
  // Linking origin behind use makes the printed form a chain, lib[L2,c5]>lib[L9,c4]; the position
  // recorded with the error is still use, the front of the chain.
  use->h_next = origin;
  vrs_pos* far = vrs_pos::Make(source, 40, 1);
  CEnumRef token = vrs_token_ident(far, CTessValue::String("y"));
  CEnumRef node = vrs_node_number(use, CTessValue::Real(1));
  struct Case {
    const char* what;
    bool (*report)(vrs_builder&, const CEnumValue* token, const CEnumValue* node, vrs_pos* at);
    const char* text;
    vrs_pos* pos;
  };
  const Case cases[] = {
      {"at a chained position",
       [](vrs_builder& b, const CEnumValue*, const CEnumValue*, vrs_pos* at) { return b.h_error_at("Oops", at); },
       "lib[L2,c5]>lib[L9,c4]: Oops", use},
      {"at a token", [](vrs_builder& b, const CEnumValue* t, const CEnumValue*, vrs_pos*) { return b.h_error("Bad", t); },
       "lib[L40,c1]: Bad", far},
      {"expecting at a token",
       [](vrs_builder& b, const CEnumValue* t, const CEnumValue*, vrs_pos*) { return b.h_expect("a value", t); },
       "lib[L40,c1]: Expected a value, got ident", far},
      {"a phrase's period stays",
       [](vrs_builder& b, const CEnumValue* t, const CEnumValue*, vrs_pos*) {
         return b.h_expect("a comma or closing token.", t);
       },
       "lib[L40,c1]: Expected a comma or closing token., got ident", far},
      {"expecting at a node, not at the cursor",
       [](vrs_builder& b, const CEnumValue*, const CEnumValue* n, vrs_pos*) { return b.h_expect_node("a statement", n); },
       "lib[L2,c5]>lib[L9,c4]: Expected a statement, got number", use},
  };
  for (const Case& c : cases) {
    // Each report returns true, the builder's sign of failure, so a parse method can record an
    // error and return in one statement.
    EXPECT_TRUE(c.report(builder, token.get(), node.get(), use)) << c.what;
    EXPECT_EQ(builder.h_error_text.value_or(""), c.text) << c.what;
    EXPECT_EQ(builder.h_error_pos, c.pos) << c.what;
  }
}

TEST_F(ParserTest, EveryLineSetsTheLineKinds) {
  struct Case {
    const char* text;
    // An assignment or a call can stand as a line or as a value, so both flags are set; a + b is
    // just a value, and a while loop or a braced block is just a statement.
    bool isStat, isExpr;
  } const cases[] = {
      {"#macro M a = 1\n", true, true},  {"#macro M f()\n", true, true},   {"#macro M a + b\n", false, true},
      {"#macro M while a b()\n", true, false}, {"#macro M { }\n", true, false},
  };
  for (const Case& c : cases) {
    vrs_builder builder(nullptr, nullptr, vrs_source::Make("main", c.text));
    ASSERT_FALSE(builder.h_error_text) << c.text;
    ASSERT_EQ(builder.h_macro_nodes.size(), 1u) << c.text;
    EXPECT_EQ(builder.h_macro_nodes[0]->h_is_stat, c.isStat) << c.text;
    EXPECT_EQ(builder.h_macro_nodes[0]->h_is_expr, c.isExpr) << c.text;
  }
  // This call is made for its side effect: the two flags live outside the builder and still
  // describe the line it parsed after it is destroyed.
  ErrorOf("if a b = 1;");
  EXPECT_TRUE(vrs_builder_build_line_is_stat);
  EXPECT_FALSE(vrs_builder_build_line_is_expr) << "a keyword form marks a statement line";
}

TEST_F(ParserTest, NestingPastTheBoundStopsTheBuild) {
  // At this depth the native stack would run out if the parser, or a later walk over the tree,
  // recursed once per level without a limit. The cases get there by nested constructs, such as
  // parentheses, and by repeated suffixes, such as .b, where the text is flat but the tree is
  // deep.
  const int deep = 100000;
  const std::string tooDeep = "Code is nested too deeply";
  struct Case {
    std::string text;
  } const cases[] = {
      {"x = " + Repeat("(", deep) + "1" + Repeat(")", deep) + ";"},
      {"x = a" + Repeat(".b", deep) + ";"},
      {"x = a" + Repeat("[0]", deep) + ";"},
      {"f" + Repeat("()", deep) + ";"},
      {"x = 1" + Repeat("+1", deep) + ";"},
      {"x = " + Repeat("!", deep) + "a;"},
      {Repeat("{", deep)},
      {Repeat("if a ", deep) + "b();"},
      {"x = " + Repeat("[", deep)},
      {"x = " + Repeat("-", deep) + "1;"},
  };
  for (const Case& c : cases) {
    std::string error = ErrorOf(c.text);
    // Some texts are incomplete as well, such as the unclosed braces, so the test insists on the
    // nesting message and does not accept just any error. The position differs between cases and
    // is left out of the match.
    EXPECT_NE(error.find(tooDeep), std::string::npos) << c.text.substr(0, 40) << ": " << error;
  }
  EXPECT_EQ(ErrorOf("x = " + Repeat("(", 400) + "1" + Repeat(")", 400) + ";"), "");
  EXPECT_EQ(ErrorOf("x = a" + Repeat(".b", 900) + ";"), "");
  // The a is at column 5 and the k-th dot at column 4 + 2k, so column 2006 is the dot of link
  // 1001: a thousand links fit and the next one is refused.
  EXPECT_EQ(ErrorOf("x = a" + Repeat(".b", 1100) + ";"), "main[L1,c2006]: " + tooDeep) << "at the link past it";
}

TEST_F(ParserTest, DoublingMacrosStopAtTheCopyBudget) {
  // M1 holds two copies of M0, M2 four, and M30 would hold 2^30, over a billion, from about thirty
  // short lines.
  std::string text = "#macro M0 1\n";
  for (int i = 1; i <= 30; ++i)
    text += "#macro M" + std::to_string(i) + " (M" + std::to_string(i - 1) + " + M" + std::to_string(i - 1) + ")\n";
  text += "x = M30;\n";
  std::string error = ErrorOf(text);
  EXPECT_EQ(error, "main[L19,c19]: Macro expansion is too large");
  // A macro of a deep body cannot be copied into a deep place either.
  EXPECT_NE(ErrorOf("#macro D a" + Repeat(".b", 990) + "\nx = " + Repeat("[", 20) + "D" + Repeat("]", 20) + ";")
                .find("Code is nested too deeply"),
            std::string::npos);
}

TEST_F(ParserTest, LaterSourcesSeeTheMacrosOfEarlierOnes) {
  // Sources are built in order, so a use sees the macros of earlier sources but not of later ones:
  // LATE stays an identifier at this stage, while EARLY becomes the number 1 and carries the
  // position of the macro's body in source a.
  vrs_program program({Source("a", "x = LATE;\n#macro EARLY 1"), Source("b", "y = EARLY;\n#macro LATE 2")});
  ASSERT_FALSE(program.h_error_text) << *program.h_error_text;
  ASSERT_EQ(program.h_script_array.size(), 2u);
  std::string text = vrs_program_tree_text(program);
  EXPECT_NE(text.find("h_b: ident a[L1,c5] h_id=LATE"), std::string::npos) << text;
  EXPECT_NE(text.find("h_b: number a[L2,c14] h_value=1"), std::string::npos) << text;
  EXPECT_EQ(program.h_script_array[0]->h_index.Get().real, 0);
  EXPECT_EQ(program.h_script_array[1]->h_index.Get().real, 1);
}

TEST_F(ParserTest, ProgramsRefuseASecondScriptOfOneName) {
  vrs_program twice({Source("a", "function f() { }"), Source("b", "\nfunction f() { }")});
  // Column 14 is the opening brace of the body, which stands for the function's position in both
  // places of the message.
  EXPECT_EQ(twice.h_error_text, "b[L2,c14] Script f is already defined at a[L1,c14]");
  EXPECT_FALSE(twice.h_is_ready);

  // Source m yields a script m of its own for its top-level lines. As that one is empty, the
  // function m takes its place and the array keeps one entry of the name.
  vrs_program replaced({Source("a", "x = 1;"), Source("m", "function m() { y(); }")});
  ASSERT_FALSE(replaced.h_error_text) << *replaced.h_error_text;
  std::vector<std::string> names;
  for (vrs_script* script : replaced.h_script_array) names.push_back(script->h_name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "m"}));
  EXPECT_EQ(replaced.h_script_array[1]->h_node->Index(), VRS_NODE_BLOCK);
  EXPECT_EQ(*replaced.h_script_map.Find("m"), replaced.h_script_array[1]);

  // Here z(); makes the top-level script non-empty, so replacing it would lose code and the
  // program is refused.
  vrs_program refused({Source("m", "z();\nfunction m() { }")});
  EXPECT_EQ(refused.h_error_text, "m[L2,c14] Cannot override prefix-script \"m\" because it is not empty");
}

TEST_F(ParserTest, OptionalSourcesCollectTheirErrors) {
  vrs_program program({Source("a", "x(;", true), Source("b", "y(;", true), Source("c", "z = 1;")});
  // The two errors are joined by a newline. They come from different places, so no single position
  // is stored; the good source c is still registered and gets the first slot.
  EXPECT_EQ(program.h_error_text, "a[L1,c3]: Expected a value, got semico\nb[L1,c3]: Expected a value, got semico");
  EXPECT_EQ(program.h_error_pos, nullptr);
  ASSERT_EQ(program.h_script_array.size(), 1u);
  EXPECT_EQ(program.h_script_array[0]->h_name, "c");

  vrs_program stopped({Source("a", "x(;", true), Source("b", "y(;"), Source("c", "z = 1;")});
  // When a required source fails, the error collected from a is dropped and the program ends up
  // without scripts.
  EXPECT_EQ(stopped.h_error_text, "b[L1,c3]: Expected a value, got semico");
  EXPECT_TRUE(stopped.h_script_array.empty());
}

TEST_F(ParserTest, EnumsAndMacrosAreRegisteredInOrder) {
  vrs_program program({Source("a", "enum E { A }\n#macro M 1"), Source("b", "enum E { B = 2 }\n#macro M 2")});
  ASSERT_FALSE(program.h_error_text) << *program.h_error_text;
  ASSERT_EQ(program.h_enum_array.size(), 2u);
  // Both enums remain in the array, but a lookup by name finds the later one. The macro map also
  // gives the later definition, so M is 2.
  EXPECT_EQ(*program.h_enum_map.Find("E"), program.h_enum_array[1]);
  EXPECT_EQ(program.h_enum_array[1]->h_ctr_list[0]->h_name, "B");
  EXPECT_EQ((*program.h_macro_map.Find("M"))->h_node->ValueAt(1).real, 2);
}

TEST_F(ParserTest, MacroUsesLookInTheProgramFirstAndCopyEachTime) {
  // The program's M is a statement only, so the value finds this source's M.
  vrs_program program({Source("a", "#macro M while a b()"), Source("b", "#macro M 5\ny = M;\nM;")});
  ASSERT_FALSE(program.h_error_text) << *program.h_error_text;
  const auto& own = EnumParam_Get<CEnumListRef>(program.h_script_array[1]->h_node->Param(1))->items;
  // The macro line leaves an entry of its own in the block, hence three items for two uses.
  ASSERT_EQ(own.size(), 3u);
  // A set operator's parameters are position, operator, target and value, so 3 is the assigned
  // value.
  EXPECT_EQ(EnumParam_Get<CEnumRef>(own[1]->Param(3))->Index(), VRS_NODE_NUMBER);
  EXPECT_EQ(own[2]->Index(), VRS_NODE_WHILE) << "the program's M as the statement";

  vrs_program uses({Source("a", "#macro RESET x = 0"), Source("b", "RESET;\nRESET;\ny = RESET;")});
  ASSERT_FALSE(uses.h_error_text) << *uses.h_error_text;
  const CEnumValue* body = uses.h_script_array[1]->h_node.get();
  const auto& lines = EnumParam_Get<CEnumListRef>(body->Param(1))->items;
  ASSERT_EQ(lines.size(), 3u);
  // The copies have to be distinct nodes, because the check's passes rewrite trees in place and a
  // change to one use would otherwise show up in the other.
  EXPECT_NE(lines[0].get(), lines[1].get());
  EXPECT_EQ(lines[0]->Index(), VRS_NODE_SET_OP);
  EXPECT_EQ(EnumParam_Get<CEnumRef>(lines[2]->Param(3))->Index(), VRS_NODE_SET_OP) << "a value use copies it too";
}

TEST_F(ParserTest, AStatementParseWithoutAFlagTakesAnyExpression) {
  vrs_builder builder(nullptr, nullptr, vrs_source::Make("main", "a + b"));
  ASSERT_TRUE(builder.h_error_text) << "a top-level line must be a statement";
  // Rewinding lets the same builder parse its tokens again, this time through the inner method,
  // which does not demand a statement. False means success, and the offset ends at 3, behind a, +
  // and b.
  builder.h_offset = 0;
  EXPECT_FALSE(builder.h_build_line_inner());
  ASSERT_TRUE(builder.h_out_node);
  EXPECT_EQ(builder.h_out_node->Index(), VRS_NODE_BIN_OP) << "no flag: the whole operator chain, no statement check";
  EXPECT_EQ(builder.h_offset, 3);
  EXPECT_FALSE(vrs_builder_build_line_is_stat);
  EXPECT_TRUE(vrs_builder_build_line_is_expr);
}

TEST_F(ParserTest, TheFirstScriptPastTheBoundInOrderIsReported) {
  // Each script's tree is measured when it is finished; the report is
  // still the first script's in order, and an error of the parse itself
  // (a chain of links past the bound, a stray token) comes first.
  const std::string chain = "1" + Repeat("+1", 1100), links = "a" + Repeat(".b", 1100);
  // In the first case the chain's first digit is at column 20 and each +1 adds two columns, so
  // c226 is the digit after the 103rd plus. The last addition is the outermost node, so going down
  // the tree moves back toward the start of the text. In the second case c2021 is the dot of link
  // 1001, refused while the text is still being parsed.
  struct Case {
    std::string text;
    const char* error;
  } const cases[] = {
      {"x = 1;\nfunction f() { y = " + chain + "; }\nfunction g() { y = " + chain + "; }", "main[L2,c226]"},
      {"x = 1;\nfunction f() { y = " + chain + "; }\nfunction g() { z = " + links + "; }", "main[L3,c2021]"},
      {"x = 1;\nfunction f() { y = " + chain + "; }\nfunction g() { ) }", "main[L3,c16]"},
      {"function f() { return function() { y = " + chain + "; }; }\nfunction g() { y = " + chain + "; }",
       "main[L1,c246]"},
      // The first script takes the lines after a function: measured last,
      // reported first.
      {"x = " + chain + ";\nfunction f() { y = " + chain + "; }", "main[L1,c209]"},
      {"function f() { y = 1; }\nx = " + chain + ";\nfunction g() { y = " + chain + "; }", "main[L2,c209]"},
  };
  // The text up to the colon is the position. The two full messages below show a nesting error in
  // one case and an ordinary syntax error in the other.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text).substr(0, ErrorOf(c.text).find(':')), c.error) << c.error;
  EXPECT_EQ(ErrorOf(cases[0].text), "main[L2,c226]: Code is nested too deeply");
  EXPECT_EQ(ErrorOf(cases[2].text), "main[L3,c16]: Expected a statement, got par_close");
}
