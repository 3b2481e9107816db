// Programs run as tesslet-run runs them, against their reviewed goldens:
// corpus/run/NAME.vrs prints what `tesslet-run --result NAME.vrs` prints in
// that folder on standard output, then, when it wrote any, "--- standard
// error" and that text, then "[N]" for an exit status N other than 0. The
// corpus runs in this process through the tool's own entry; two cases
// start the tool itself for its command line, streams and status. A golden
// is rewritten with
//   cd tests/Tesslet/corpus/run; f=NAME; ../../../../build/tesslet-run --result $f.vrs > $f.out 2> $f.err; s=$?
//   [ -s $f.err ] && { echo "--- standard error"; cat $f.err; } >> $f.out; rm $f.err; [ $s = 0 ] || echo "[$s]" >> $f.out
// and reviewed line by line before it is committed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/core/Core_State.h"
#include "tools/tesslet/Tesslet_Run.h"

namespace run_corpus_test {
const std::filesystem::path kRunFolder = std::filesystem::path(QZ_TESSLET_TEST_DIR) / "corpus" / "run";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> RunNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kRunFolder))
    if (entry.path().extension() == ".vrs") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Standard output, the error text and the status as a golden holds them.
std::string Transcript(const std::string& out, const std::string& err, int status) {
  std::string text = out;
  if (!err.empty()) text += "--- standard error\n" + err;
  if (status != 0) text += "[" + std::to_string(status) + "]\n";
  return text;
}

// The interpreter as the tool's host starts it: every builtin family, the
// instance-variable table naming struct members.
class RunTest : public TessletAllBuiltinsTest {
 protected:
  void SetUp() override {
    TessletAllBuiltinsTest::SetUp();
    m_savedV15 = g_BytecodeV15;
    m_bytecodeV15.Set(true);
  }
  void TearDown() override {
    m_bytecodeV15.Set(m_savedV15);
    TessletAllBuiltinsTest::TearDown();
  }
  // What the tool prints for the words in this process, reading in as
  // standard input.
  std::string Run(const std::vector<std::string>& words, const std::string& input = "") {
    CTessletRunArgs args;
    if (!TessletRun_ParseArgs(words, args)) return "bad usage";
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = TessletRun_Run(args, in, out, err);
    return Transcript(out.str(), err.str(), status);
  }

 private:
  bool m_savedV15 = false;
  ScopedSwitch<bool> m_bytecodeV15{g_BytecodeV15};
};

class RunCorpusTest : public RunTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RunCorpusTest, PrintsItsGolden) {
  const std::string printed = Run({"--result", (kRunFolder / (GetParam() + ".vrs")).string()});
  EXPECT_EQ(printed, ReadText(kRunFolder / (GetParam() + ".out")));
}

// The same program with the compact form off: every instruction runs as
// its record through the handler table, one at a time, and the transcript
// is the golden all the same.
TEST_P(RunCorpusTest, PrintsItsGoldenFromItsRecordsAlone) {
  Tess().vm_code_off = true;
  const std::string printed = Run({"--result", (kRunFolder / (GetParam() + ".vrs")).string()});
  EXPECT_EQ(printed, ReadText(kRunFolder / (GetParam() + ".out")));
}

INSTANTIATE_TEST_SUITE_P(Run, RunCorpusTest, ::testing::ValuesIn(RunNames()),
                         [](const auto& info) { return info.param; });

// Programs aimed at where the compact form could part from the records:
// joined instructions that decline (a push that would grow a full stack,
// operands that are no reals: strings, int64, bools, undefined), the
// comparisons' epsilon changed while running, jumps of every loop form,
// errors, throws and catches across script calls (the callers' offsets
// name their call sites), arguments past the count. Each prints the same
// transcript with the compact form as with the records alone.
TEST_F(RunTest, CompactCodeAndRecordsPrintTheSame) {
  const char* const programs[] = {
      // Nested operands deeper than a new stack block holds.
      "var a = 1, t = 0;\n"
      "for (var i = 0; i < 3; i++) {\n"
      "  t += a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + 1 * i))))))))))))))))));\n"
      "  t += i < 1 + (i < 2 + (i < 3 + (i < 4 + (i < 5 + (i < 6 + (i < 7 + (i < 8 + (i < 9 + (i < 10 + (i < 11 + (i < 12 + (i < 13 + (i < 14 + (i < 15 + (i < 16 + (i < 17 + 1))))))))))))))));\n"
      "  var u = i; u += a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + (a + 1))))))))))))))));\n"
      "  t += u;\n"
      "}\n"
      "return t;",
      // Locals, compound assignments and comparisons of other kinds.
      "var s = \"x\", k = int64(5), b = true, u = undefined, n = 0;\n"
      "for (var i = 0; i < 3; i++) { s += \"y\"; k += 1; n += b; }\n"
      "show_debug_message(s + \" \" + string(k) + \" \" + string(n));\n"
      "while (k < int64(12)) k += 2;\n"
      "var m = 3; m *= 2.5; m -= 0.5; m /= 2; show_debug_message(m);\n"
      "if (b) show_debug_message(\"bool\"); if (!u) show_debug_message(\"undefined\");\n"
      "var r = 0; repeat (3.5) r += 1; show_debug_message(r);\n"
      "show_debug_message(string(7 mod 3) + string(7 div 2) + string(5 & 3) + string(1 << 4));\n"
      "show_debug_message(0.1 + 0.2 == 0.3);\n"
      "math_set_epsilon(0.5);\n"
      "var e = 0; for (var i = 0; i < 3; i += 0.7) e += i == 1.4; show_debug_message(e);\n"
      "show_debug_message(1 == 1.4); show_debug_message(1 < 1.4);\n"
      "math_set_epsilon(0.00001);\n"
      "return 1 == 1.4;",
      // Arguments, recursion, throws and catches across calls, an error's call sites.
      "function f(a, b) { return a * 2 + b; }\n"
      "function g(n) { if (n == 0) throw \"deep\"; return g(n - 1) + 1; }\n"
      "function h(x) { return argument_count * 10 + x; }\n"
      "function deep(d) { if (d <= 0) return 0; var x = d; x += deep(d - 1); return x; }\n"
      "show_debug_message(f(1, 2)); show_debug_message(h(3)); show_debug_message(deep(200));\n"
      "try { g(12); } catch (e) { show_debug_message(e); }\n"
      "var total = 0;\n"
      "for (var i = 0; i < 100; i++) { try { if (i mod 7 == 0) throw i; total += i; } catch (v) { total -= v; } }\n"
      "show_debug_message(total);\n"
      "function a1() { return b1() + 1; }\n"
      "function b1() { return 1 + [1]; }\n"
      "return a1();",
      // Every loop form, breaks and continues, switch, arrays, with.
      "var t = 0;\n"
      "for (var i = 0; i < 20; i++) {\n"
      "  if (i == 3) continue;\n"
      "  if (i > 15) break;\n"
      "  switch (i mod 4) { case 0: t += 1; break; case 1: t += 10; break; default: t += 100; }\n"
      "}\n"
      "var j = 0; do { j += 3; } until (j > 20);\n"
      "var k = 10; while (k > 0) { k -= 3; if (k == 4) break; }\n"
      "var arr = [1, 2, 3, 4];\n"
      "for (var i = 0; i < array_length(arr); i++) arr[i] = arr[i] * arr[i];\n"
      "var grid = [[1, 2], [3, 4]]; grid[1][0] += 5;\n"
      "var st = { v : 1, w : \"a\" }; with (st) { v += 2; w += \"b\"; }\n"
      "show_debug_message(string(t) + \" \" + string(j) + \" \" + string(k) + \" \" + string(arr) + \" \" + string(grid) + \" \" + string(st));\n"
      "var nn = NaN; show_debug_message(nn == nn); show_debug_message(nn < 1);\n"
      "var inf = infinity; return inf > 100000000 && inf == inf;",
      // A failed compound assignment of a local in a loop leaves the local.
      "var x = 1; for (var i = 0; i < 3; i++) { x += i; if (i == 2) x += [2]; } return x;",
      // Fields of structs: every kind of value, a field removed and written
      // again, new names made while the program runs, a constructor's
      // members and methods, the global struct, arrays read through a field.
      "var p = { x : 1, y : \"a\", z : [1, 2], w : undefined, s : { q : 5 } };\n"
      "for (var i = 0; i < 3; i++) { p.x += i; p.y += \"b\"; p.s.q *= 2; p.x = p.x + p.s.q; }\n"
      "show_debug_message(p);\n"
      "var arr = p.z; arr[0] = 9; show_debug_message(string(p.z) + \" \" + string(arr));\n"
      "p.z[1] = 7; show_debug_message(p.z); show_debug_message(p.w);\n"
      "p.n = 3; p.n += 1; show_debug_message(p.n);\n"
      "variable_struct_remove(p, \"x\");\n"
      "try { show_debug_message(p.x); } catch (e) { show_debug_message(e); }\n"
      "try { p.x += 1; } catch (e) { show_debug_message(e); }\n"
      "p.x = 10; p.x += 0.5; show_debug_message(p.x);\n"
      "var k = int64(3); p.k = k; p.k += 1; show_debug_message(string(p.k) + \" \" + typeof(p.k));\n"
      "function P(_v) constructor { v = _v; total = 0; add = function(d) { v += d; return v; } }\n"
      "var c = new P(2); c.v += 1; c.total += 1; show_debug_message(string(c.v) + \" \" + string(c.total));\n"
      "show_debug_message(c.add(5));\n"
      "var names = []; for (var i = 0; i < 5; i++) { var q = {}; q[$ \"f\" + string(i)] = i; q.f0 = -i; names[i] = q; }\n"
      "show_debug_message(names);\n"
      "global.g = { a : 1 }; global.g.a += 2; show_debug_message(global.g.a);\n"
      "var t = 0; for (var i = 0; i < 100; i++) { var o = { m : i }; o.m += 1; t += o.m; } show_debug_message(t);\n"
      "return p;",
      // Pairs of pushes with the operator after them, array elements read
      // from locals and arguments, operators feeding a compound assignment,
      // each with operands that are not numbers too.
      "function dot(u, v, n) { var s = 0; for (var i = 0; i < n; i++) s += u[i] * v[i]; return s; }\n"
      "function pick(a, i) { return a[i]; }\n"
      "function mix(a, b) { var t = a; t -= b * a; if (a < b) t += a * b; return [a + b, a - b, t, a == b]; }\n"
      "var u = [1, 2, 3], v = [4, 5.5, 6], w = [\"x\", [7], { k : 1 }, undefined];\n"
      "show_debug_message(dot(u, v, 3)); show_debug_message(dot(u, v, 2));\n"
      "for (var i = 0; i < 4; i++) show_debug_message(pick(w, i));\n"
      "show_debug_message(pick(u, 2) + pick(v, 0));\n"
      "show_debug_message(mix(3, 4)); show_debug_message(mix(\"a\", \"b\")); show_debug_message(mix(int64(2), 5));\n"
      "var grid = [[1, 2], [3, 4]], g = 0; for (var r = 0; r < 2; r++) for (var c = 0; c < 2; c++) g += grid[r][c] * (r + c);\n"
      "show_debug_message(g);\n"
      "var k = 0; for (var j = 0; j < 10; j++) k += j * j - j; show_debug_message(k);\n"
      "try { show_debug_message(pick(u, 5)); } catch (e) { show_debug_message(e); }\n"
      "return dot(v, v, 3);",
  };
  for (const char* program : programs) {
    Tess().vm_code_off = false;
    const std::string compact = Run({"--result", "-"}, program);
    Tess().vm_code_off = true;
    EXPECT_EQ(Run({"--result", "-"}, program), compact) << program;
  }
}

TEST_F(RunTest, OptionsInputsAndTheirFailures) {
  EXPECT_EQ(Run({"--result", "-"}, "show_debug_message(\"in\"); return [1];"), "in\n[ 1 ]\n");
  EXPECT_EQ(Run({"-"}, "return 4;"), "") << "the result only when asked for";
  EXPECT_EQ(Run({"-"}, "var = ;"), "--- standard error\nmain[L1,c5]: Expected a variable name, got set_op\n[1]\n");
  EXPECT_EQ(Run({"/nonexistent/x.vrs"}), "--- standard error\ntesslet-run: cannot read /nonexistent/x.vrs\n[2]\n");
  EXPECT_EQ(Run({"--api", "/nonexistent/engine.api", "-"}, ""),
            "--- standard error\ntesslet-run: cannot read /nonexistent/engine.api\n[2]\n");
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{}, {"--result"}, {"--api"}, {"--verbose", "x.vrs"}, {"--result", "--result", "-"}})
    EXPECT_EQ(Run(words), "bad usage");

  // Later files see the earlier ones' scripts; the first file's runs.
  // Of this process: other test processes (shards, other checkouts) run beside it.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tesslet_run_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "main.vrs") << "show_debug_message(helper(20));";
  std::ofstream(dir / "lib.vrs") << "function helper(v) { return v + 1; }\nshow_debug_message(\"not run\");";
  std::ofstream(dir / "config.vrs") << "#macro LEVEL 1\n#macro debug:LEVEL 2\nshow_debug_message(LEVEL);";
  EXPECT_EQ(Run({(dir / "main.vrs").string(), (dir / "lib.vrs").string()}), "21\n");
  EXPECT_EQ(Run({"--config", "debug", (dir / "config.vrs").string()}), "2\n");
  std::filesystem::remove_all(dir);
}

// A join past the longest string (lowered here to 1,024 bytes: the error's
// own texts are strings too) ends the run with its error, where the string
// once became empty and the run went on.
TEST_F(RunTest, AJoinPastTheLongestStringIsARunTimeError) {
  const ScopedStringLimit limit(1024);
  EXPECT_EQ(Run({"-"}, "var s = \"0123456789abcdef\";\nfor (var i = 0; i < 8; i++) s += s;\nshow_debug_message(s);"),
            "--- standard error\n[error] unable to add strings: 2048 bytes would pass the longest string (1024 bytes)\n"
            " called from main[L2,c31]\n[1]\n");
}

// A value that holds its child twice, 40 levels deep, has a text of 2^40
// leaves: every form of its text stops at the longest string (lowered here
// to 4,096 bytes) with its error, at once, where it once ran for hours.
TEST_F(RunTest, TextsOfAValueSharingItsChildrenStopAtTheLongestString) {
  const ScopedStringLimit limit(4096);
  const std::string shared =
      "var a = [\"leaf\"];\nfor (var i = 0; i < 40; i++) a = [a, a];\n"
      "var s = {v: 1};\nfor (var i = 0; i < 40; i++) s = {l: s, r: s};\n";
  const struct {
    const char* text;
    const char* action;  // what the error says could not be done
  } cases[] = {
      {"string(a)", "add strings"},
      {"\"x\" + string(a)", "add strings"},
      {"show_debug_message(a)", "add strings"},
      {"string(s)", "add strings"},
      {"json_stringify(a)", "write the JSON text"},
      {"json_stringify(s)", "write the JSON text"},
      {"json_encode(m)", "write the JSON text"},
      {"ds_list_write(l)", "write the structure"},
      {"ds_map_write(m)", "write the structure"},
      {"ds_grid_write(g)", "write the structure"},
  };
  for (const auto& c : cases) {
    const std::string script = shared +
                               "var l = ds_list_create(); ds_list_add(l, a);\n"
                               "var m = ds_map_create(); ds_map_add(m, \"k\", a);\n"
                               "var g = ds_grid_create(1, 1); ds_grid_set(g, 0, 0, a);\n"
                               "var t = " + c.text + ";\nshow_debug_message(\"not reached\");";
    const std::string printed = Run({"-"}, script);
    const std::regex error(std::string("\\[error\\] unable to ") + c.action +
                           ": [0-9]+ bytes would pass the longest string \\(4096 bytes\\)\n");
    EXPECT_TRUE(std::regex_search(printed, error)) << c.text << "\n" << printed;
    EXPECT_EQ(printed.find("not reached"), std::string::npos) << c.text;
  }
}

// The tool's own process: stdout and stderr apart, the exit status; the
// shell runs `before` first in the tool's own subshell.
std::string RunTool(const std::string& arguments, const std::string& input, const std::string& before = "") {
  // Of this process: other test processes (shards, other checkouts) run tools beside it.
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() / ("tesslet_run_tool_" + std::to_string(getpid()) + ".err");
  const std::string command = "printf '%s' '" + input + "' | (" + before + " exec " + QZ_TESSLET_RUN + " " +
                              arguments + ") 2>" + errFile.string();
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = pclose(pipe);
  const std::string err = ReadText(errFile);
  std::filesystem::remove(errFile);
  return Transcript(out, err, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

#ifndef QZ_SANITIZER_BUILD
// As the game reports it: a request the allocator cannot serve under the
// tool's address space (held to 400 MB) is the script's run-time error and
// the run's end, where the array once came back empty and the run went on.
// Plain builds only: a sanitizer reserves more address space than the cap.
TEST(TessletRunTool, AnAllocationThatFailsIsTheScriptsError) {
  const std::string printed =
      RunTool("-", "var a = array_create(100000000, 0); show_debug_message(array_length(a));", "ulimit -v 400000;");
  EXPECT_NE(printed.find("[error] Memory allocation failed: Attempting to allocate 1600000000 bytes\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(printed.substr(printed.size() - 4), "[1]\n") << printed;
}
#endif

// The tool started on a script that never ends, its standard output read
// through a pipe; the pid, or -1.
pid_t StartLooping(const std::string& script, int* out) {
  int input[2], output[2];
  if (pipe(input) != 0 || pipe(output) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], 0);
    dup2(output[1], 1);
    for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
    execl(QZ_TESSLET_RUN, QZ_TESSLET_RUN, "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  if (write(input[1], script.data(), script.size()) != ssize_t(script.size())) ADD_FAILURE() << "script not sent";
  close(input[1]);
  *out = output[0];
  return pid;
}

// A script in an endless loop does not keep the tool from ending on SIGTERM
// (timeout's signal). The script prints more than the output's buffer
// holds first, so that it is known to run when the signal is sent.
TEST(TessletRunTool, EndsOnSigtermWhileAScriptLoops) {
  int out = -1;
  const pid_t pid = StartLooping("show_debug_message(string_repeat(\"x\", 8192)); while (true) {}", &out);
  ASSERT_GT(pid, 0);
  std::string printed;
  char buffer[4096];
  for (ssize_t n; printed.size() < 4096 && (n = read(out, buffer, sizeof buffer)) > 0;) printed.append(buffer, size_t(n));
  ASSERT_GE(printed.size(), 4096u) << "the script did not start";
  kill(pid, SIGTERM);
  int status = 0;
  // A bound for a tool that ignores the signal; one that ends does at once.
  for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "tesslet-run went on after SIGTERM";
  }
  close(out);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

TEST(TessletRunTool, PrintsOnItsStreamsAndAnswersWithItsStatus) {
  // The tool's own start-up: struct members keep their names, so a bound function member finds its struct.
  EXPECT_EQ(RunTool("--result -",
                    "var a = 5; var b = 0; show_debug_message(a || b);"
                    " var s = {f: function() { return self; }}; show_debug_message(s.f() == s); return a div 2;"),
            "5\n1\n2\n");
  EXPECT_EQ(RunTool("-", "show_debug_message(1); show_debug_message(global.nope);"),
            "1\n--- standard error\n[error] Global variable `nope` is not set.\n called from main[L1,c50]\n[1]\n");
}
// The libraries the tool maps, as the dynamic loader lists them: the
// window, sound and device library, the HTTP one and the archive one come
// only with a script that uses them (each once pulled in some eighty more
// libraries and 10 MB at start-up).
TEST(TessletRunTool, MapsOnlyTheBackEndsAScriptUses) {
  struct CCase {
    const char* script;
    std::vector<std::string> loaded, absent;
  };
  const std::vector<std::string> backEnds = {"libSDL2-2.0.so", "libcurl.so", "libzip.so"};
  const CCase cases[] = {
      {"return 0;", {"libc.so.6"}, backEnds},
      {"show_debug_message(gamepad_is_supported() ? \"pads\" : \"no pads\");", {"libSDL2-2.0.so"},
       {"libcurl.so", "libzip.so"}},
  };
  for (const CCase& c : cases) {
    const std::string printed = RunTool("-", c.script, "export LD_DEBUG=files;");
    for (const std::string& library : c.loaded)
      EXPECT_NE(printed.find("file=" + library), std::string::npos) << c.script << ": " << library << "\n" << printed;
    for (const std::string& library : c.absent)
      EXPECT_EQ(printed.find("file=" + library), std::string::npos) << c.script << ": " << library;
    EXPECT_EQ(printed.find("[error]"), std::string::npos) << c.script << "\n" << printed;
  }
}
}  // namespace run_corpus_test
