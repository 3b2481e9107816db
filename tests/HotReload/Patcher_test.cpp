// The source patcher: which shared sources a changed text's program holds
// and in what order, the sources that fail to tokenize, the program's own
// failures, and the work list that follows a long chain of macros.
#include <pthread.h>

#include "HotReload/HotReloadGame.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/hotreload/HotReload_Owned.h"
#include "extensions/interpreter/hotreload/HotReload_Patcher.h"
#include "extensions/interpreter/vm/Vm_Program.h"

namespace {
class PatcherTest : public HotReloadTest {
 public:
  // A shared source of the project, as the init reply makes them.
  static vrs_source* Shared(const std::string& name, const std::string& code) {
    CTessPoolScope lasting(Tess().pool);
    return vrs_source::Make(name, code, name, true);
  }
  static void Macro(const std::string& name, const std::string& value) {
    Tess().tess_tess_macros.Set(name, Shared("macro:" + name, "#macro " + name + " " + value));
  }
  static void Enum(const std::string& name, const std::string& code) {
    Tess().tess_tess_enums.Set(name, Shared("enum " + name, code));
  }
  // The names of the program's sources in order, "-" when none was built.
  static std::string Sources(const std::string& code) {
    vrs_program* program = tess_tesslet_patcher_compile_ex("scr_changed", code);
    if (!program) return "-";
    std::string names;
    for (const vrs_source* s : program->h_sources) names += (names.empty() ? "" : " ") + s->h_name;
    EXPECT_STREQ(program->h_tag.Text(), "scr_changed");
    EXPECT_TRUE(program->h_script_map.Find("scr_changed")) << "the changed source's main script";
    tess_program_release(program);
    return names;
  }
  static std::string ErrorText() { return Tess().tess_tesslet_patcher_error_text.value_or("undefined"); }
};

TEST_F(PatcherTest, TheSharedSourcesComeInTheOrderFirstMet) {
  Tess().tess_tess_globals = Shared("globalvar", "globalvar hp, score;");
  Macro("SPEED", "(BASE * 2)");
  Macro("BASE", "3");
  Macro("LIVES", "BASE + 1");
  Macro("UNUSED", "0");
  Enum("Dir", "enum Dir { Left, Right }");
  Enum("Mode", "enum Mode { Idle = Dir.Right }");
  struct Row {
    const char* name;
    const char* code;
    const char* sources;
  };
  const Row rows[] = {
      {"no macro, no enum", "return 1;", "globalvar scr_changed"},
      {"a macro named twice", "return SPEED + SPEED;", "globalvar macro:SPEED macro:BASE scr_changed"},
      {"each followed by its own, the changed source last", "var a = LIVES; return SPEED;",
       "globalvar macro:LIVES macro:BASE macro:SPEED scr_changed"},
      {"an enum followed by a period", "return Dir.Left;", "globalvar enum Dir scr_changed"},
      {"an enum's own enum", "return Mode.Idle;", "globalvar enum Mode enum Dir scr_changed"},
      {"a field of an enum's name", "var s = {Dir: 1}; return s.Dir;", "globalvar scr_changed"},
      {"the name alone, then with a period", "var Dir2 = 0; Dir2 = 1; return Dir.Right;",
       "globalvar enum Dir scr_changed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Sources(row.code), row.sources) << ErrorText();
  }
  EXPECT_EQ(Sources("var x = Dir; return Dir.Left;"), "globalvar enum Dir scr_changed")
      << "a use without a period does not count, a later one with it does";
}

TEST_F(PatcherTest, ASharedSourceThatDoesNotTokenizeIsLeftOut) {
  Macro("BAD", "\"unclosed");
  Macro("GOOD", "1");
  EXPECT_EQ(Sources("return BAD + GOOD;"), "macro:GOOD scr_changed") << "BAD is a plain name to the program then";
  vrs_source* bad = *Tess().tess_tess_macros.Find("BAD");
  EXPECT_EQ(bad->h_token_count, -1);
  EXPECT_FALSE(bad->h_tokens);
  EXPECT_EQ(Sources("return GOOD; // BAD"), "macro:GOOD scr_changed");
  EXPECT_EQ(Sources("var b = BAD; return GOOD;").find("macro:BAD"), std::string::npos);
  EXPECT_EQ(bad->h_token_count, -1) << "not tokenized again";
}

// Unlike a macro or an enum, the globals source always goes to the
// builder, so its tokenizing error is the program's warning rather than
// every global silently missing.
TEST_F(PatcherTest, AGlobalsSourceThatDoesNotTokenizeIsTheProgramsWarning) {
  Tess().tess_tess_globals = Shared("globalvar", "globalvar hp; \"unclosed");
  EXPECT_EQ(Sources("return 1;"), "globalvar scr_changed");
  EXPECT_NE(ErrorText().find("globalvar"), std::string::npos) << ErrorText();
  EXPECT_EQ(Sources("return 2;"), "globalvar scr_changed") << "and again at the next compile";
  EXPECT_NE(ErrorText(), "undefined");
}

TEST_F(PatcherTest, FailuresLeaveTheirTextAndNoProgram) {
  EXPECT_EQ(Sources("x = \"unclosed"), "-");
  EXPECT_EQ(ErrorText(), Tess().vrs_parser_error_text) << "the tokenizer's text";
  EXPECT_NE(ErrorText(), "");
  const size_t live = Tess().tess_owned_programs.size();
  EXPECT_EQ(Sources("return (1;"), "-");
  EXPECT_NE(ErrorText().find("scr_changed"), std::string::npos) << ErrorText();
  EXPECT_EQ(Tess().tess_owned_programs.size(), live) << "the failed program is released";
  // A shared source that tokenizes but does not build is a warning of a
  // ready program.
  Enum("Broken", "enum Broken {");
  EXPECT_EQ(Sources("return Broken.A + 1;"), "enum Broken scr_changed");
  EXPECT_NE(ErrorText().find("enum Broken"), std::string::npos) << ErrorText();
  EXPECT_EQ(Sources("return 2;"), "scr_changed");
  EXPECT_EQ(ErrorText(), "undefined") << "a clean program has none";
}

// What the patcher indexes runs here on a thread of its own with a small
// native stack (the interpreter's thread waits meanwhile): following a
// chain of macros one native frame per link would overflow it.
void OnASmallStack(void (*work)()) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 512 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, [](void* w) -> void* {
              reinterpret_cast<void (*)()>(w)();
              return nullptr;
            }, reinterpret_cast<void*>(work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

constexpr int kChain = 10000;

TEST_F(PatcherTest, ALongChainOfMacrosNeedsNoNativeStack) {
  CTessState& state = Tess();
  for (int i = 0; i < kChain; ++i)
    Macro("M" + std::to_string(i), i + 1 < kChain ? "M" + std::to_string(i + 1) : std::string("0"));
  OnASmallStack([] { tess_tesslet_patcher_add_source("M0", *Tess().tess_tess_macros.Find("M0")); });
  ASSERT_EQ(state.tess_async_http_1_acc.size(), size_t(kChain));
  EXPECT_EQ(state.tess_async_http_1_acc.front()->h_name, "macro:M0");
  EXPECT_EQ(state.tess_async_http_1_acc[kChain / 2]->h_name, "macro:M" + std::to_string(kChain / 2));
  EXPECT_EQ(state.tess_async_http_1_acc.back()->h_name, "macro:M" + std::to_string(kChain - 1));
}
}  // namespace
