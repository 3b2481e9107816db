// The program's check run script by script against the same check run
// pass by pass, as its order is written: programs of several scripts, each
// with statements that fail in different passes (or fold, or pass), must
// end alike: the same error text and position, the same folding record,
// and, when nothing fails, the same trees. A whole build, which compiles
// each script after its checks, against the check by pass and then the
// compiler over every script: the same error, or the same listing.
#include <string>
#include <vector>

#include "Tesslet/TessletTest.h"
#include "Files/Code/RuntimeError.h"
#include "extensions/interpreter/compiler/Compiler_Run.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_ProgramText.h"

namespace {
// One statement each: what it makes the check do.
const char* const kStatements[] = {
    "a = 1;",                      // nothing to report
    "var v = 2; b = v + 1;",       // a local; a sum that does not fold, which ends the folding
    "c = 1 + 2 * 3;",              // folds
    "d = sqrt(16);",               // folds through a compile-time call
    "e = room_speed[1];",          // identifiers: not an array
    "f = MA;",                     // identifiers: a macro that refers to itself
    "clamp(1, 2);",                // calls: the wrong count for a function
    "other.s_last(1);",            // calls: the wrong count for a later script's arguments
    "g = E.Z;",                    // enum fields: no such member
    "h = other.room_speed;",       // enum fields: not an instance's variable
    "fps = 60;",                   // assignments: read-only
    "i = c_red; j = view_xport;",  // a constant and a built-in
    "alarm[0] = alarm[alarm[1]];", // alarms of self, one inside another
    "q = other.alarm[@ 2] + y++;", // an instance's alarm; an increment's value
    "k = 5 mod 0;",                // folding: a run-time error, which leaves the check
    "continue;",                   // compiler: no loop to continue
    "other.s_last(1, 2);",         // compiler: a dot-call
};

const char* const kApi[] = {"function clamp(v, lo, hi)", "function sqrt(x)#", "variable fps*", "variable room_speed",
                            "variable view_xport[]", "constant c_red 255"};

// The enums beside E: none, one whose value does not fold to a number, one
// whose values are expressions that fold.
enum class EEnums { Plain, Bad, Folded };

std::string Program(const std::string& top, const std::string& a, const std::string& b, EEnums enums = EEnums::Plain) {
  const char* more = enums == EEnums::Bad ? "enum F { A = \"s\" }\n" : enums == EEnums::Folded ? "enum G { A = 1 + 2, B }\n" : "";
  return std::string("enum E { A, B }\n") + more +
         "#macro MA MB + 1\n#macro MB MA * 2\n" + top + "\nfunction s_a() { " + a + " }\nfunction s_b() { " + b +
         " }\nfunction s_last() { return argument1; }\n";
}

// What a check of the code leaves: its answer, the error, the folding's
// last failure, and the trees when it passed.
struct CCheckEnd {
  bool failed = false;
  std::string error;
  std::string folding;
  std::string trees;
  std::string enums;  // the program's enums as the check leaves them

  bool operator==(const CCheckEnd&) const = default;
};

class CheckOrderTest : public TessletAllBuiltinsTest {
 protected:
  void SetUp() override {
    TessletAllBuiltinsTest::SetUp();
    for (const char* line : kApi) EXPECT_TRUE(vrs_api_add_line(line)) << line;
  }

  CCheckEnd Check(const std::string& code, bool byPass) {
    CTessState& state = Tess();
    state.vrs_seek_eval_error_text = "before";
    state.vrs_seek_eval_error_pos = nullptr;
    g_RuntimeErrorPending = false;
    vrs_program program({vrs_source::Make("main", code)});
    EXPECT_FALSE(program.h_error_text) << code << ": " << program.h_error_text.value_or("");
    CCheckEnd end;
    const std::string thrown = Thrown([&] { end.failed = byPass ? program.h_check_by_pass() : program.h_check(); });
    end.error = thrown + " / " + program.h_error_text.value_or("none");
    if (program.h_error_pos) end.error += " @" + program.h_error_pos->h_to_string();
    end.folding = state.vrs_seek_eval_error_text + (g_RuntimeErrorPending ? " (pending)" : "");
    if (state.vrs_seek_eval_error_pos) end.folding += " @" + state.vrs_seek_eval_error_pos->h_to_string();
    // After a throw the program is given up half made: only the error counts.
    if (!end.failed && thrown.empty()) end.trees = vrs_program_tree_text(program, true);
    if (thrown.empty()) end.enums = EnumsOf(program);
    state.vrs_program_seek_inst = nullptr;
    return end;
  }

  static std::string EnumsOf(const vrs_program& program) {
    std::string out;
    for (const vrs_enum* e : program.h_enum_array)
      out += (e->h_has_values ? "numbered " : "unnumbered ") + e->h_print() + "\n";
    return out;
  }

  // What a build of the code leaves: the check and compile as a build runs
  // them, or the check by pass and then the compiler, as written.
  CCheckEnd Build(const std::string& code, bool byPass) {
    CTessState& state = Tess();
    state.vrs_compile_error_text = "before";
    state.vrs_compile_error_pos = nullptr;
    vrs_program program({vrs_source::Make("main", code)});
    CCheckEnd end;
    bool ready = false;
    const std::string thrown = Thrown([&] {
      if (byPass) {
        end.failed = program.h_check_by_pass();
        if (!end.failed) ready = vrs_compile_program(&program) == 0;
      } else {
        EBuildEnd built = program.h_check_and_compile();
        end.failed = built == EBuildEnd::CheckFailed;
        ready = built == EBuildEnd::Ready;
      }
    });
    state.vrs_program_seek_inst = nullptr;
    end.error = thrown + " / " + program.h_error_text.value_or("none") + " / " + state.vrs_compile_error_text.value_or("none");
    if (state.vrs_compile_error_pos) end.error += " @" + state.vrs_compile_error_pos->h_to_string();
    end.trees = ready ? program.h_print() : "not ready";
    if (thrown.empty())
      for (vrs_script* script : program.h_script_array) end.folding += script->h_actions ? "+" : "-";
    return end;
  }

  void ExpectAlike(const std::string& code) {
    CCheckEnd byPass = Check(code, true);
    CCheckEnd byScript = Check(code, false);
    EXPECT_EQ(byScript.failed, byPass.failed) << code;
    EXPECT_EQ(byScript.error, byPass.error) << code;
    EXPECT_EQ(byScript.folding, byPass.folding) << code;
    EXPECT_EQ(byScript.trees, byPass.trees) << code;
    EXPECT_EQ(byScript.enums, byPass.enums) << code;
    CCheckEnd builtByPass = Build(code, true);
    CCheckEnd built = Build(code, false);
    EXPECT_EQ(built.failed, builtByPass.failed) << code;
    EXPECT_EQ(built.error, builtByPass.error) << code;
    EXPECT_EQ(built.folding, builtByPass.folding) << code << " (the scripts compiled)";
    EXPECT_EQ(built.trees, builtByPass.trees) << code;
  }
};
}  // namespace

TEST_F(CheckOrderTest, ScriptByScriptEndsAsPassByPass) {
  for (const char* top : kStatements)
    for (const char* a : kStatements)
      for (const char* b : kStatements) ExpectAlike(Program(top, a, b));
  // The enum values pass, which works on the program, between the groups
  // (it runs first when it only numbers, as for E).
  for (const char* a : kStatements)
    for (const char* b : kStatements) {
      ExpectAlike(Program("", a, b, EEnums::Bad));
      ExpectAlike(Program("", a, b, EEnums::Folded));
    }
  // Two statements of one script: it stops at its own first failure.
  for (const char* a : kStatements)
    for (const char* b : kStatements) ExpectAlike(Program(std::string(a) + " " + b, "fps = 1;", "clamp(1);"));
  // While run-time errors are only recorded, a fold's error is a failed
  // fold, recorded as pending.
  ScopedSwitch<bool> quiet(g_SuppressRuntimeErrors, true);
  for (const char* a : kStatements)
    for (const char* b : kStatements) ExpectAlike(Program("", a, b));
}

TEST_F(CheckOrderTest, AnEarlierPassOfALaterScriptReportsFirst) {
  // The assignment pass fails in s_a, the call check in s_b: the call
  // check runs before the assignment pass, over every script.
  CCheckEnd end = Check(Program("", "fps = 60;", "clamp(1, 2);"), false);
  EXPECT_TRUE(end.failed);
  EXPECT_EQ(end.error, " / main[L6,c18] `clamp` takes 3 arguments, got 2 @main[L6,c18]");
  // A call of a later script counts that script's arguments first.
  end = Check(Program("", "other.s_last(1);", ""), false);
  EXPECT_EQ(end.error, " / main[L5,c30] Wrong number of arguments for `s_last` @main[L5,c30]");
  // A fold's run-time error leaves the check, unless an earlier pass fails
  // in a later script.
  EXPECT_EQ(Check(Program("", "k = 5 mod 0;", "fps = 60;"), false).error, "unable to mod by 0 / none");
  EXPECT_EQ(Check(Program("", "k = 5 mod 0;", "clamp(1, 2);"), false).error,
            " / main[L6,c18] `clamp` takes 3 arguments, got 2 @main[L6,c18]");
  EXPECT_TRUE(Check(Program("", "other.s_last(1, 2);", ""), false).trees.find("call_script_at") !=
              std::string::npos);
}
