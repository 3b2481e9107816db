// Native libraries: finding and loading them, binding their exports,
// calling every typed shape, conversions, reuse and freeing, the mends
// (never from the save area, refused names load nothing).
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Extension/ExtensionTest.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Runner/Core/Runner_Options.h"
#include "Files/Support/Formats/IniFile.h"
#include "Files/Support/Formats/IniFile_Options.h"

namespace {
// Script values for a call; strings released at the end.
class CallArguments {
 public:
  ~CallArguments() {
    for (RValue& v : m_values) RValue_Release(&v);
  }
  void Real(double d) { m_values.push_back(RValue_MakeReal(d)); }
  void Int64(int64_t i) { m_values.push_back(RValue_MakeInt64(i)); }
  void Text(const char* text) {
    RValue v = RValue_MakeReal(0);
    RValue_CreateString(&v, text);
    v.kind = RVK_STRING;
    m_values.push_back(v);
  }
  int Count() const { return static_cast<int>(m_values.size()); }
  RValue* Values() { return m_values.data(); }

 private:
  std::vector<RValue> m_values;
};

// The result of a call as its value text.
std::string Call(int index, CallArguments& arguments) {
  ScopedRValue result;
  DLL_Call(nullptr, nullptr, index, arguments.Count(), arguments.Values(), result.value());
  if (RValue_Kind(result.value()) == RVK_STRING) {
    const char* text = RValue_GetCString(result.value());
    return std::string("text:") + (text ? text : "");
  }
  char number[64];
  std::snprintf(number, sizeof number, "%.0f", result->real);
  return number;
}

struct Shape {
  int count;
  unsigned textMask;
  bool textResult;
};

std::vector<Shape> AllShapes() {
  std::vector<Shape> shapes;
  for (bool text : {false, true}) {
    for (int n = 0; n <= 4; ++n)
      for (unsigned mask = 0; mask < (1u << n); ++mask) shapes.push_back({n, mask, text});
    for (int n = 5; n <= 16; ++n) shapes.push_back({n, 0, text});
  }
  return shapes;
}
}  // namespace

TEST_F(ExtensionTest, EveryShapePassesItsArgumentsInOrderAndItsResultBack) {
  const std::vector<Shape> shapes = AllShapes();
  ASSERT_EQ(shapes.size(), 86u);
  for (const Shape& s : shapes) {
    std::string name = std::string("qzt_") + (s.textResult ? "s_" : "d_");
    int flags[16] = {};
    CallArguments arguments;
    double spelled = 0;
    for (int i = 0; i < s.count; ++i) {
      const int digit = (i * 3) % 8 + 1;
      spelled = spelled * 10 + digit;
      flags[i] = (s.textMask >> i) & 1;
      name += flags[i] ? 's' : 'd';
      if (flags[i]) {
        const char text[2] = {static_cast<char>('0' + digit), 0};
        arguments.Text(text);
      } else {
        arguments.Real(digit);
      }
    }
    const int index = Define(name.c_str(), s.count, flags, s.textResult);
    ASSERT_GE(index, 0) << name;
    EXPECT_EQ(DLL_GetDefinition(index)->exportKind, EXPORT_KIND_PLAIN);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%s%.0f", s.textResult ? "text:" : "", spelled);
    EXPECT_EQ(Call(index, arguments), expected) << name;
  }
}

TEST_F(ExtensionTest, ALibraryNameFindsItsAlternativeFileNamesBesideTheGame) {
  CopyLibrary(m_game + "/sub/qzext_test_x64.so");
  struct Case {
    const char* name;
    bool loads;
  } cases[] = {
      {"libqzext_test.so", true},                                     // the name itself
      {"qzext_test.dll", true},                                       // "lib%s.so" of the part before the first '.'
      {"qzext_test.a.b", true},        {"sub/qzext_test.dll", true},  // "%s_x64.so" in the name's folder
      {"qzext_test", false},                                          // no '.': no alternatives
      {"sub/libqzext_test.so", false},                                // not there, and not a bare name
  };
  for (const Case& c : cases) {
    const int index = DLL_Define(c.name, "qzt_d_d", 0, 1, nullptr, false);
    EXPECT_EQ(index >= 0, c.loads) << c.name;
    if (!c.loads) {
      EXPECT_NE(TakeDebug().find("LoadLibraryW"), std::string::npos) << c.name;
    }
  }
}

TEST_F(ExtensionTest, ASystemLibraryIsFoundByItsBareName) {
  const int pow = DLL_Define("libm.so.6", "pow", 0, 2, nullptr, false);
  ASSERT_GE(pow, 0);
  CallArguments arguments;
  arguments.Real(2);
  arguments.Real(10);
  EXPECT_EQ(Call(pow, arguments), "1024");
  EXPECT_EQ(Eval_Text("external_define(\"libc.so.6\", \"getenv\", 0, 1, 1, 1)"), "1");
  setenv("QZEXT_ROUND_TRIP", "a text", 1);
  EXPECT_EQ(Eval_Text("external_call(1, \"QZEXT_ROUND_TRIP\")"), "a text");
  EXPECT_EQ(Eval_Text("external_call(1, \"QZEXT_NOT_SET_ANYWHERE\")"), "");
}

TEST_F(ExtensionTest, DefinitionsAreRefusedForTooManyOrMixedArguments) {
  int texts[16] = {};
  texts[4] = 1;
  EXPECT_EQ(Define("qzt_d_ddddd", 17), -1);
  EXPECT_NE(
      TakeDebug().find("ERROR :: DLL_Define :: function qzt_d_ddddd has too many parameters (limit 16) - has 17\n"),
      std::string::npos);
  EXPECT_EQ(Define("qzt_d_ddddd", 5, texts), -1);
  EXPECT_NE(TakeDebug().find("function qzt_d_ddddd has more than 4 parameters and they are not all numbers\n"),
            std::string::npos);
  EXPECT_EQ(Define("qzt_d_no_such_export", 0), -1);
  EXPECT_EQ(TakeDebug(), "");  // a missing export says nothing
  EXPECT_EQ(DLL_GetDefinitionCount(), 0);
}

TEST_F(ExtensionTest, RedefiningReusesTheDefinitionWithItsNewKinds) {
  const int first = Define("qzt_d_d", 1);
  const int other = Define("qzt_s_d", 1, nullptr, true);
  EXPECT_NE(first, other);
  EXPECT_EQ(DLL_GetDefinition(first)->module, DLL_GetDefinition(other)->module);
  CallArguments arguments;
  arguments.Real(7);
  EXPECT_EQ(Call(first, arguments), "7");
  EXPECT_EQ(Call(other, arguments), "text:7");
  int texts[16] = {1};
  EXPECT_EQ(Define("qzt_s_d", 1, texts, false), other);
  EXPECT_EQ(DLL_GetDefinition(other)->textFlags[0], 1);
  EXPECT_EQ(DLL_GetDefinition(other)->resultIsText, 0);
}

TEST_F(ExtensionTest, FreeingUnbindsByTheDefinedNameAndARedefinitionBindsAgain) {
  const int index = Define("qzt_d_d", 1);
  CallArguments arguments;
  arguments.Real(4);
  EXPECT_EQ(DLL_Free("qzext_test.dll"), 1);
  EXPECT_EQ(DLL_GetDefinition(index)->module, nullptr);
  EXPECT_EQ(Call(index, arguments), "0");
  EXPECT_EQ(DLL_Free("qzext_test.dll"), 0);
  // Another library's definition leaves the freed one unbound.
  ASSERT_GE(DLL_Define("libm.so.6", "fabs", 0, 1, nullptr, false), 0);
  EXPECT_EQ(DLL_GetDefinition(index)->module, nullptr);
  EXPECT_EQ(Define("qzt_d_d", 1), index);
  EXPECT_EQ(Call(index, arguments), "4");
}

TEST_F(ExtensionTest, ArgumentsOfTheOtherKindAndWrongCountsPassNothingHarmful) {
  ScopedSwitch extensionCallsOffSwitch(g_CommandLine.extensionCallsOff);
  const int mixed = Define("qzt_d_sd", 2, std::array<int, 16>{1, 0}.data());
  CallArguments swapped;  // a real where a text goes: a null text; a text where a number goes: 0
  swapped.Real(5);
  swapped.Text("6");
  EXPECT_EQ(Call(mixed, swapped), "0");
  CallArguments one;
  one.Text("3");
  EXPECT_EQ(Call(mixed, one), "0");  // the wrong count calls nothing
  CallArguments right;
  right.Text("3");
  right.Int64(4);
  EXPECT_EQ(Call(mixed, right), "34");
  extensionCallsOffSwitch.Set(true);
  EXPECT_EQ(Call(mixed, right), "0");
  EXPECT_EQ(Call(DLL_GetDefinitionCount(), right), "0");
  EXPECT_EQ(Call(-1, right), "0");
}

TEST_F(ExtensionTest, AnExportWithTheBuiltinSignatureGetsItsArgumentsPaddedWithUnsetValues) {
  const int index = Define("qzk_count", 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(DLL_GetDefinition(index)->exportKind, EXPORT_KIND_RUNNER);
  CallArguments arguments;
  arguments.Real(5);
  arguments.Text("x");
  EXPECT_EQ(Call(index, arguments), "219");  // 2 x 100 + 14 unset + 5
  CallArguments none;
  EXPECT_EQ(Call(index, none), "16");
}

TEST_F(ExtensionTest, RegisterCallbacksIsCalledAtDefinitionWithFourWorkingRoutines) {
  ASSERT_GE(Define("RegisterCallbacks", 0), 0);
  const int log = Define("qzt_log", 0, nullptr, true);
  CallArguments none;
  const std::string text = Call(log, none);
  int posted = -1, map = -1;
  ASSERT_EQ(std::sscanf(text.c_str(), "text:routines %d %d;", &posted, &map), 2) << text;
  EXPECT_EQ(posted, 1);
  const std::string m = std::to_string(map);
  EXPECT_EQ(Eval_Text("ds_map_find_value(" + m + ", \"k\")"), "v");
  EXPECT_EQ(Eval_Text("ds_map_find_value(" + m + ", \"r\")"), "2.50");
  EXPECT_EQ(Eval_Text("ds_map_find_value(" + m + ", \"added\")"), "7");
  EXPECT_EQ(Eval_Text("ds_map_find_value(" + m + ", \"text\")"), "t");
}

TEST_F(ExtensionTest, LibrariesLoadOnlyFromTheGameFolderOrTheSystemSearch) {
  const std::string marker = m_root + "/loaded";
  setenv("QZEXT_MARKER", marker.c_str(), 1);
  CopyLibrary(m_save + "/libsaved.so");
  CopyLibrary(m_root + "/elsewhere/libqzext_test.so");
  std::ofstream(m_game + "/libjunk.so") << "not a library";
  struct Case {
    std::string name;
    int code;  // of the console line: ENOENT, EACCES (refused), ENOEXEC (found, not loaded)
  } cases[] = {
      {"libsaved.so", 2},
      {"saved.dll", 2},
      {m_root + "/elsewhere/libqzext_test.so", 13},
      {"../elsewhere/libqzext_test.so", 13},
      {"libjunk.so", 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DLL_Define(c.name.c_str(), "qzt_d_", 0, 0, nullptr, false), -1) << c.name;
    EXPECT_NE(TakeDebug().find("failed with error code " + std::to_string(c.code) + "\n"), std::string::npos) << c.name;
    EXPECT_FALSE(std::filesystem::exists(marker)) << c.name << " ran code";
  }
  ASSERT_GE(Define("qzt_d_"), 0);  // the game's own copy loads and runs its constructor
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(ExtensionTest, TheBuiltinsCheckTheirArguments) {
  struct Case {
    const char* call;
    const char* text;
  } cases[] = {
      {"external_define(\"qzext_test.dll\", \"qzt_d_dd\", 0, 0, 2, 0)",
       "error: Wrong number of arguments to external_define()"},
      {"external_define(\"qzext_test.dll\", \"qzt_d_dd\", 0, 0)",
       "error: Wrong number of arguments to external_define()"},
      {"external_define(\"a\", \"b\", 0, 0, 17, 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)",
       "error: DLL functions can have at most 16 arguments"},
      {"external_define(\"a\", \"b\", 0, 0, 5, 0, 0, 1, 0, 0)",
       "error: DLL functions with more than 4 arguments cannot have string arguments"},
      {"external_define(\"qzext_test.dll\", \"missing\", 0, 0, 0)", "error: Error defining an external function."},
      {"external_define(\"qzext_test.dll\", \"qzt_d_ddddd\", 0, 0, 5, 0, 0, 0, 0, 0)", "0"},
      {"external_call(0, 1, 2, 3, 4, 5)", "12345"},
      {"external_call(-1, 1)", "-1"},
      {"external_call()", "-1"},
      {"external_free(\"qzext_test.dll\")", "undefined"},
      {"external_call(0, 1, 2, 3, 4, 5)", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval_Text(c.call), c.text) << c.call;
}

TEST_F(ExtensionTest, AnExtensionsOptionsComeFromTheOptionsFile) {
  Options_SetIni(new IniFile(IniFile::FromText("[myext]\nkey=value\n")));
  EXPECT_EQ(Eval_Text("extension_get_string(\"myext\", \"key\")"), "value");
  EXPECT_EQ(Eval_Text("extension_get_string(\"myext\", \"other\")"), "<none>");
  EXPECT_EQ(Eval_Text("extension_get_string(\"else\", \"key\")"),
            "error: extension_get_string() - Extension not found, extension name not listed with options");
  Options_SetIni(nullptr);
  EXPECT_EQ(Eval_Text("extension_get_string(\"myext\", \"key\")"),
            "error: extension_get_string() - Extension not found, extension name not listed with options");
}
