// Token values: what every token reaches through its kind (index, parameter
// names, type record, class name, the two methods), how tokens print, and
// the kind names both ways. The kinds' parameters are checked against
// tesslet-parse --params in transcripts/tokens.t.
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"

namespace {
// Makes tokens through their factories and through the kind table, then checks what each reaches
// through its kind and how it prints. The tests share one position, made anew in SetUp(), so every
// printed token begins with main[L1,c1].
class TokensTest : public TessletTest {
 protected:
  void SetUp() override {
    // The override replaces the base class's set-up, so that must be called here or its
    // preparation is skipped.
    TessletTest::SetUp();
    pos = vrs_pos::Make(vrs_source::Make("main", "x"), 1, 1);
  }
  vrs_pos* pos = nullptr;
};
}  // namespace

TEST_F(TokensTest, ASemicolonHoldsItsPositionAlone) {
  CEnumRef token = vrs_token_semico(pos);
  EXPECT_EQ(vrs_std_enum_getIndex(*token), 3);
  EXPECT_EQ(token->EnumRecord(), Tess().mt_vrs_token);
  EXPECT_EQ(token->MadeAs().className, "vrs_Script_mc_vrs_token_semico");
  ASSERT_EQ(token->FieldCount(), 1);
  EXPECT_STREQ(token->FieldAt(0).name, "h_d");
  EXPECT_EQ(token->Position(), pos);
  // Both temporaries live until the comparison ends, so the second cannot reuse the first one's
  // address.
  EXPECT_NE(vrs_token_comma(pos).get(), vrs_token_comma(pos).get()) << "every factory call makes a new token";
}

TEST_F(TokensTest, TokensPrintAsTheirKindAndParameters) {
  // A number made without its text prints null in that place, and booleans print as 1 or 0.
  struct Case {
    CEnumRef token;
    const char* text;
  } const cases[] = {
      {vrs_token_ident(pos, Str("a")), "ident(main[L1,c1], a)"},
      {vrs_token_header(pos, Str("scr_a"), CTessValue::Bool(true)), "header(main[L1,c1], scr_a, 1)"},
      {vrs_token_adjfix(pos, CTessValue::Bool(false)), "adjfix(main[L1,c1], 0)"},
      {vrs_token_number(pos, CTessValue::Real(-4)), "number(main[L1,c1], -4, null)"},
      {vrs_token_number(pos, CTessValue::Int64(31), Str("0x1F")), "number(main[L1,c1], 31, 0x1F)"},
      {vrs_token_set_op(pos, CTessValue::Real(-1)), "set_op(main[L1,c1], -1)"},
      {vrs_token_cub_close(pos), "cub_close(main[L1,c1])"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vrs_std_Core_stringify(*c.token), c.text);
    EXPECT_EQ(vrs_std_enum_toString(*c.token), c.text);
  }
  EXPECT_EQ(vrs_std_enum_getIndex(*cases[6].token), 24);
  CEnumRef token = vrs_token_ident(pos, Str("a"));
  // With 26 kinds the indices run from 0 to 25, so 26 is the first outside. The name becomes "?"
  // while the parameters still print.
  token->SetIndexField(26);
  EXPECT_EQ(vrs_std_Core_stringify(*token), "?(main[L1,c1], a)") << "an index outside the kinds";
}

TEST_F(TokensTest, EveryKindIsNamedAlikeByItsRecordAndItsClassName) {
  ASSERT_EQ(g_vrs_token_type.Count(), 26);
  for (int i = 0; i < g_vrs_token_type.Count(); ++i) {
    CEnumRef token = Enum_Make(g_vrs_token_type.Kind(i), pos);
    std::string className = token->MadeAs().className;
    // Cuts the common prefix off the class name, so vrs_Script_mc_vrs_token_semico must give
    // semico.
    EXPECT_EQ(vrs_std_Kind_enumConstructor(*token), className.substr(std::strlen("vrs_Script_mc_vrs_token_"))) << i;
    EXPECT_EQ(Enum_KindNameFromClass(*token, true), g_vrs_token_type.Kind(i).name) << i;
  }
}
