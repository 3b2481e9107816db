// Argument type checks: the 30 type names and what each checker accepts,
// in the order its tests run, with the message for what it refuses.
#include "Files/Code/Code_Method.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/vm/Vm_TypeCheck.h"

namespace {
using TypeCheckTest = TessletTest;

CTessValue NewStructValue() {
  ScopedRValue made;
  Struct_Create(made.value());
  CTessValue object;
  object.Adopt(made.value());
  return object;
}

std::string Check(const char* type, const CTessValue& value) {
  const CTypeChecker* const* checker = Tess().vrs_type_check_map.Find(type);
  if (!checker) return "no checker";
  return (*checker)->check(value.Get());
}
}  // namespace

TEST_F(TypeCheckTest, EachTypeNameAcceptsItsValuesAndNamesWhatItExpected) {
  const CTessValue three = CTessValue::Real(3), half = CTessValue::Real(2.5), yes = CTessValue::Bool(true);
  const CTessValue i32(RValue_MakeInt32(4)), i64 = CTessValue::Int64(1LL << 40), text = Str("abc"), two = Str("2");
  const CTessValue undefined, array = ArrayOf({}), object = NewStructValue();
  const std::string ok;
  struct CRow {
    std::vector<const char*> types;
    std::vector<const CTessValue*> accepted;
    std::vector<const CTessValue*> refused;
    const char* message;
  } rows[] = {
      {{"any"}, {&three, &text, &undefined, &array, &object}, {}, ""},
      {{"number", "bool", "float", "real", "color", "date"},
       {&half, &yes, &i32, &i64},
       {&two, &undefined, &array},
       "Expected a number"},
      {{"?number", "?float", "?real"}, {&two, &undefined, &half, &i64}, {&array, &object}, "Expected a number or null"},
      {{"int"}, {&three, &i32, &i64, &yes, &text, &half}, {&undefined, &array, &object}, "Expected an integer"},
      {{"index", "id", "sprite", "background", "sound", "font", "script", "shader", "timeline", "object", "room",
        "buffer", "list", "grid", "path"},
       {&three, &i32, &i64, &yes, &text, &half},
       {&undefined, &array, &object},
       "Expected an index"},
      {{"string"}, {&text, &three, &yes}, {&undefined, &array, &object}, "Expected a string"},
      {{"?string"}, {&undefined, &text, &three}, {&array, &object}, "Expected a string or null"},
      {{"array"}, {&array}, {&undefined, &three, &text, &object}, "Expected an array"},
      {{"?array"}, {&undefined, &array}, {&three, &text, &object}, "Expected an array or null"},
  };
  size_t names = 0;
  for (const CRow& row : rows) {
    for (const char* type : row.types) {
      ++names;
      for (const CTessValue* value : row.accepted) EXPECT_EQ(Check(type, *value), ok) << type << " " << Show(*value);
      for (const CTessValue* value : row.refused)
        EXPECT_EQ(Check(type, *value), row.message) << type << " " << Show(*value);
    }
  }
  EXPECT_EQ(names, Tess().vrs_type_check_map.Size()) << "every type name is in a row";
  EXPECT_EQ(Check("Number", three), "no checker");
  EXPECT_EQ(Check("map", three), "no checker");
  EXPECT_STREQ((*Tess().vrs_type_check_map.Find("sprite"))->check_name, "vrs_type_check_index");
  EXPECT_STREQ((*Tess().vrs_type_check_map.Find("?real"))->check_name, "vrs_type_check_z_number");
}
