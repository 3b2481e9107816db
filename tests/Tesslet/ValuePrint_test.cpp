// Value texts for messages: type names, the one-line print with its labels
// and depth limit, the dump, and the argument lists' copy and padding.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Files/Code/Code_Method.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/Object_Main.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"

namespace {
using ValuePrintTest = TessletTest;

CTessValue NewStructForPrint() {
  ScopedRValue made;
  Struct_Create(made.value());
  CTessValue object;
  object.Adopt(made.value());
  return object;
}

void Put(const CTessValue& array, int32_t i, const CTessValue& value) {
  RValue_Assign(&array.Get().arr->m_items[i], value.Ptr());
}
}  // namespace

TEST_F(ValuePrintTest, TypeNames) {
  CTessValue method;
  {
    ScopedRValue made;
    RValue_SetUndefined(made.value());
    ASSERT_TRUE(Method_CreateFromIndex(made.value(), Tess_BuiltinIndex("max"), nullptr));
    method.Adopt(made.value());
  }
  struct {
    CTessValue value;
    const char* type;
  } rows[] = {
      {CTessValue(), "undefined"},         {CTessValue::Bool(true), "number"}, {CTessValue::Int64(5), "number"},
      {CTessValue(RValue_MakeInt32(1)), "number"}, {Str("x"), "string"},      {ArrayOf({}), "array"},
      {NewStructForPrint(), "struct"},     {method, "struct"},
  };
  for (const auto& row : rows) EXPECT_EQ(vrs_value_get_type(row.value.Get()), row.type) << Show(row.value);
}

TEST_F(ValuePrintTest, PrintsNumbersStringsAndArrays) {
  CTessValue a = ArrayOf({CTessValue::Real(1)});
  CTessValue self = ArrayOf({CTessValue()});
  Put(self, 0, self);
  CTessValue deep = ArrayOf({CTessValue::Real(7)});
  for (int i = 0; i < 8; ++i) deep = ArrayOf({deep});
  struct {
    CTessValue value;
    const char* text;
  } rows[] = {
      {CTessValue::Real(0.1), "0.1"},
      {CTessValue::Real(100), "100"},
      {CTessValue::Real(1e20), "100000000000000000000"},
      {CTessValue::Real(-1.5), "-1.5"},
      {CTessValue::Bool(true), "1"},
      {Str("say \"hi\"\n"), "\"say \"hi\"\n\""},
      {CTessValue(), "undefined"},
      {ArrayOf({Str("a"), CTessValue::Real(2), ArrayOf({})}), "[\"a\", 2, []]"},
      {self, "[@0]"},
      {ArrayOf({a, a}), "[[1], @1]"},
      {deep, "[[[[[[[[[...]]]]]]]]]"},
      {ArrayOf({ArrayOf({}), ArrayOf({})}), "[[], []]"},
  };
  for (const auto& row : rows) EXPECT_EQ(vrs_value_print(row.value.Get()), row.text);
  // Each print numbers afresh and remembers no array of the last one.
  EXPECT_EQ(vrs_value_print(ArrayOf({a, a}).Get()), "[[1], @1]");
  EXPECT_EQ(vrs_value_print(a.Get()), "[1]");
  EXPECT_EQ(vrs_value_dump(CTessValue::Real(5).Get()), "`5` (number)");
  EXPECT_EQ(vrs_value_dump(Str("x").Get()), "`\"x\"` (string)");
}

TEST_F(ValuePrintTest, RealsPrintAsFifteenDecimalsTrimmed) {
  // reals.txt: each line a real in hex and python3's "%.15f" of it with
  // trailing zeros and a bare point removed.
  std::ifstream in(std::filesystem::path(QZ_TESSLET_TEST_DIR) / "print" / "reals.txt");
  ASSERT_TRUE(in);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    double x = std::strtod(line.substr(0, tab).c_str(), nullptr);
    ASSERT_EQ(vrs_value_print(RValue_MakeReal(x)), line.substr(tab + 1)) << line;
    ++count;
  }
  EXPECT_EQ(count, 10000);
}

TEST_F(ValuePrintTest, ListCopyIsShallowAndPaddingFillsWithUndefined) {
  CTessValue inner = ArrayOf({CTessValue::Real(1)});
  CTessValue list = ArrayOf({inner});
  CTessValue copy = vrs_value_list_copy(list.Get());
  ASSERT_EQ(copy.Get().arr->m_length, 1);
  EXPECT_NE(copy.Get().arr, list.Get().arr);
  EXPECT_EQ(copy.Get().arr->m_items[0].arr, inner.Get().arr);

  CTessValue one = ArrayOf({CTessValue::Real(1)});
  vrs_value_list_pad_to_size_with_null(one.Get(), 0);
  vrs_value_list_pad_to_size_with_null(one.Get(), 1);
  EXPECT_EQ(vrs_value_print(one.Get()), "[1]");
  RefDynamicArrayOfRValue* same = one.Get().arr;
  vrs_value_list_pad_to_size_with_null(one.Get(), 3);
  EXPECT_EQ(one.Get().arr, same);
  EXPECT_EQ(vrs_value_print(one.Get()), "[1, undefined, undefined]");
}

TEST_F(TessletAllBuiltinsTest, AGameInstancePrintsByItsIdAndObjectName) {
  int32_t index = Object_Add();
  ObjectDef_SetName(Object_Get(index), "obj_crate");
  auto* instance = new CInstance(0, 0, 100123, index, true);
  RValue value;
  value.kind = RVK_OBJECT;
  value.flags = 0;
  value.obj = instance;
  EXPECT_EQ(vrs_value_print(value), "instance#100123(obj_crate)");
  CTessValue array = CTessValue::NewArray(2);
  RValue_Assign(&array.Get().arr->m_items[1], &value);
  EXPECT_EQ(vrs_value_print(array.Get()), "[0, instance#100123(obj_crate)]");
  array = CTessValue();
  delete instance;
  ObjectTable_Free();
}
