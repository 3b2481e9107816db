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
#include <sstream>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Tesslet/TessletTest.h"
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

INSTANTIATE_TEST_SUITE_P(Run, RunCorpusTest, ::testing::ValuesIn(RunNames()),
                         [](const auto& info) { return info.param; });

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
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tesslet_run_test";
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

// The tool's own process: stdout and stderr apart, the exit status; the
// shell runs `before` first in the tool's own subshell.
std::string RunTool(const std::string& arguments, const std::string& input, const std::string& before = "") {
  const std::filesystem::path errFile = std::filesystem::temp_directory_path() / "tesslet_run_tool.err";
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
}  // namespace run_corpus_test
