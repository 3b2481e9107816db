// tesslet-parse against its reviewed transcripts: each case is a command
// line ("$ ARGUMENTS", quoted as a shell quotes) followed by the lines it
// must print and, when it must fail, its exit status ("[N]", digits alone). And against
// the corpus: each corpus/NAME.vrs has the reviewed golden NAME.tokens, what
// `tesslet-parse --tokens NAME.vrs --name main` prints, then "[N]" when it
// fails. A golden is rewritten with
//   f=tests/Tesslet/corpus/NAME; build/tesslet-parse --tokens $f.vrs --name main > $f.tokens || echo "[$?]" >> $f.tokens
// and reviewed line by line before it is committed. And against the parse
// corpus: each parse/NAME.vrs has the reviewed golden NAME.tree, what
// `tesslet-parse --tree NAME.vrs` prints in that folder (with the extra
// arguments of NAME.args when there is one), then "[N]" when it fails:
//   cd tests/Tesslet/parse; f=NAME; ../../../build/tesslet-parse --tree $f.vrs $(cat $f.args 2>/dev/null) > $f.tree || echo "[$?]" >> $f.tree
// The cases run the tool in this process, through the function its main
// calls (a process a case took most of this binary's time under the
// sanitizers); a few also start the program itself.
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Tesslet/StructText.h"
#include "tools/tesslet/TessletParse_Main.h"

namespace {
struct TranscriptCase {
  std::string arguments;
  std::string expected;
  int status = 0;
  int line = 0;
};

std::vector<TranscriptCase> ReadTranscript(const std::filesystem::path& path) {
  std::vector<TranscriptCase> cases;
  std::ifstream in(path);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.rfind("$ ", 0) == 0) {
      cases.push_back({line.substr(2), "", 0, number});
    } else if (!cases.empty() && line.size() > 2 && line.front() == '[' && line.back() == ']' &&
               line.find_first_not_of("0123456789", 1) == line.size() - 1) {
      cases.back().status = std::stoi(line.substr(1, line.size() - 2));
    } else if (!cases.empty()) {
      cases.back().expected += line + "\n";
    }
  }
  return cases;
}

// A command line split into words as a shell splits it ('...', "...", \),
// and the file of a "< FILE" in it.
struct CCommandLine {
  std::vector<std::string> words;
  std::string input;
};

CCommandLine SplitCommandLine(const std::string& text) {
  CCommandLine line;
  std::string word;
  bool inWord = false, redirect = false;
  auto endWord = [&] {
    if (!inWord) return;
    if (redirect) line.input = word;
    else if (word == "<") redirect = true;
    else line.words.push_back(word);
    if (word != "<") redirect = false;
    word.clear();
    inWord = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || c == '\t') {
      endWord();
    } else if (c == '\'') {
      size_t close = text.find('\'', i + 1);
      word += text.substr(i + 1, close - i - 1);
      i = close == std::string::npos ? text.size() : close;
      inWord = true;
    } else if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && std::strchr("\"\\$`", text[i + 1])) ++i;
        word += text[i];
      }
      inWord = true;
    } else {
      if (c == '\\' && i + 1 < text.size()) c = text[++i];
      word += c;
      inWord = true;
    }
  }
  endWord();
  return line;
}

struct CToolRun {
  std::string out;
  std::string err;
  int status = -1;
};

// The tool's run in this process, through the entry its main calls: its
// standard input from the file input names (none: empty), its output and
// errors captured, run in folder when one is given. Each run starts and
// stops the interpreter, as a process of its own would.
CToolRun RunInProcess(std::vector<std::string> words, const std::string& input = "", const std::string& folder = "") {
  words.insert(words.begin(), "tesslet-parse");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::filesystem::path here = std::filesystem::current_path();
  if (!folder.empty()) std::filesystem::current_path(folder);
  std::ifstream in(input.empty() ? "/dev/null" : input, std::ios::binary);
  std::ostringstream out, err;
  CToolRun run;
  run.status = TessletParse_Main(static_cast<int>(words.size()), argv.data(), in, out, err);
  run.out = out.str();
  run.err = err.str();
  std::filesystem::current_path(here);
  return run;
}

// The tool on a command line as the transcripts write it, in this process.
std::pair<std::string, int> RunTool(const std::string& arguments, const std::string& input = "",
                                    const std::string& folder = "") {
  CCommandLine line = SplitCommandLine(arguments);
  CToolRun run = RunInProcess(line.words, line.input.empty() ? input : line.input, folder);
  return {run.out, run.status};
}

// The tool's program started by a shell (after the commands of prefix) on
// the arguments, its standard error into errPath; its standard output and
// exit status.
std::pair<std::string, int> StartProgram(const std::string& prefix, const std::string& arguments,
                                         const std::string& errPath) {
  std::string command = prefix + "'" + QZ_TESSLET_PARSE + "' " + arguments + " 2>'" + errPath + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {"", -1};
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(TessletParseTool, EveryTranscriptCaseAnswersAsReviewed) {
  std::filesystem::path folder = std::filesystem::path(QZ_TESSLET_TEST_DIR) / "transcripts";
  int cases = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".t") continue;
    for (const TranscriptCase& c : ReadTranscript(entry.path())) {
      ++cases;
      auto [out, status] = RunTool(c.arguments);
      std::string where = entry.path().filename().string() + ":" + std::to_string(c.line) + " $ " + c.arguments;
      EXPECT_EQ(Tess_StructMembersSorted(out), Tess_StructMembersSorted(c.expected)) << where;
      EXPECT_EQ(status, c.status) << where;
    }
  }
  EXPECT_GT(cases, 0) << "no transcript in " << folder;
}

// Every sub/NAME.vrs against its golden NAME.<goldenExtension>: what the tool
// prints for the arguments start(path) gives, run in the corpus folder, then
// "[N]" when it fails.
template <typename F>
void ExpectCorpus(const char* sub, const char* goldenExtension, F arguments) {
  std::filesystem::path folder = std::filesystem::path(QZ_TESSLET_TEST_DIR) / sub;
  std::vector<std::filesystem::path> texts;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".vrs") texts.push_back(entry.path());
  for (const std::filesystem::path& text : texts) {
    auto [out, status] = RunTool(arguments(text), "", folder.string());
    if (status != 0) out += "[" + std::to_string(status) + "]\n";
    std::filesystem::path golden = text;
    golden.replace_extension(goldenExtension);
    EXPECT_TRUE(std::filesystem::exists(golden)) << golden;
    // The tool runs in this process: its structs' members follow the ids earlier cases made.
    EXPECT_EQ(Tess_StructMembersSorted(out), Tess_StructMembersSorted(ReadFile(golden))) << text.filename();
  }
  EXPECT_FALSE(texts.empty()) << "no corpus text in " << folder;
}

TEST(TessletParseTool, EveryCorpusTextTokenizesAsItsGolden) {
  ExpectCorpus("corpus", ".tokens",
               [](const std::filesystem::path& path) { return "--tokens '" + path.filename().string() + "' --name main"; });
}

TEST(TessletParseTool, EveryParseCorpusTextBuildsAsItsGolden) {
  ExpectCorpus("parse", ".tree", [](const std::filesystem::path& path) {
    std::filesystem::path extra = path;
    extra.replace_extension(".args");
    std::string arguments = std::filesystem::exists(extra) ? ReadFile(extra) : "";
    while (!arguments.empty() && arguments.back() == '\n') arguments.pop_back();
    return "--tree '" + path.filename().string() + "' " + arguments;
  });
}

TEST(TessletParseTool, EveryCompileCorpusTextCompilesAsItsGolden) {
  ExpectCorpus("compile", ".compile", [](const std::filesystem::path& path) {
    std::filesystem::path extra = path;
    extra.replace_extension(".args");
    std::string arguments = std::filesystem::exists(extra) ? ReadFile(extra) : "";
    while (!arguments.empty() && arguments.back() == '\n') arguments.pop_back();
    return "--compile '" + path.filename().string() + "' " + arguments;
  });
}

// The API of the tool's check cases: a read-only variable and a function of three arguments.
#define FPS_F_API "'" QZ_TESSLET_TEST_DIR "/passes/fps_f.api'"

TEST(TessletParseTool, StandardInputIsReadAsMain) {
  struct Case {
    const char* arguments;
    const char* text;
    const char* expected;
    int status;
  } const cases[] = {
      {"--tokens -", "a+++b",
       "ident(main[L1,c1], a)\nadjfix(main[L1,c2], 1)\nbin_op(main[L1,c4], 16)\nident(main[L1,c5], b)\n", 0},
      {"--tokens -", "\"abc", "main[L1,c1]: Unclosed string\n", 1},
      {"--tree -", "a = b + c * d;",
       "script main arguments=0\n"
       "  set_op main[L1,c3] h_o=-1\n"
       "    h_a: ident main[L1,c1] h_id=a\n"
       "    h_b: bin_op main[L1,c7] h_o=16\n"
       "      h_a: ident main[L1,c5] h_id=b\n"
       "      h_b: bin_op main[L1,c11] h_o=0\n"
       "        h_a: ident main[L1,c9] h_id=c\n"
       "        h_b: ident main[L1,c13] h_id=d\n",
       0},
      {"--tree -", "f(a b);", "main[L1,c5]: Expected a comma or closing token., got ident\n", 1},
      {"--passes -", "var a; a[1][2] = 3;",
       "script main arguments=0 locals=a:0\n"
       "  block main[L1,c5]\n"
       "    h_nodes[0]: var_decl main[L1,c5] h_name=a\n"
       "      h_value: -\n"
       "    h_nodes[1]: index_set main[L1,c12]\n"
       "      h_x: ensure_array_for_index main[L1,c9]\n"
       "        h_arr: ensure_array_for_local main[L1,c8] h_name=a\n"
       "        h_ind: number main[L1,c10] h_value=1 h_src=1\n"
       "      h_id: number main[L1,c13] h_value=2 h_src=2\n"
       "      h_v: number main[L1,c18] h_value=3 h_src=3\n",
       0},
      {"--passes - --api " FPS_F_API, "fps = 1;", "main[L1,c1] `fps` is read-only\n", 1},
      {"--passes - --api " FPS_F_API, "f(1, 2);", "main[L1,c1] `f` takes 3 arguments, got 2\n", 1},
      {"--passes -", "#macro A A\nx = A;", "main[L1,c10]>main[L1,c10] Macro `A` refers to itself\n", 1},
      {"--compile -", "a = b + c * d;",
       "#define main\n0\tL1\tc1\tself\n1\tL1\tc5\tself\n2\tL1\tc5\tfield(\"b\")\n3\tL1\tc9\tself\n"
       "4\tL1\tc9\tfield(\"c\")\n5\tL1\tc13\tself\n6\tL1\tc13\tfield(\"d\")\n7\tL1\tc11\tbin_op(0)\n"
       "8\tL1\tc7\tbin_op(16)\n9\tL1\tc3\tfield_set(\"a\")\n",
       0},
      {"--compile -", "repeat (3) {}",
       "#define main\n0\tL1\tc9\tnumber(3)\n1\tL1\tc1\trepeat_pre(4)\n2\tL1\tc1\trepeat_jump(2)\n3\tL1\tc1\tdiscard\n", 0},
      {"--compile -", "break;", "main[L1,c1] Cannot `break` here\n", 1},
      {"--compile -", "f(;", "main[L1,c3]: Expected a value, got semico\n", 1},
      {"--compile - --api " FPS_F_API, "fps = 1;", "main[L1,c1] `fps` is read-only\n", 1},
      {"--compile -", "", "#define main\n", 0},
      {"--compile -", "function f() {}\nfunction f() {}\n", "main[L2,c14] Script f is already defined at main[L1,c14]\n",
       1},
  };
  for (const Case& c : cases) {
    char path[] = "/tmp/quillory-input-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, c.text, std::strlen(c.text)), static_cast<ssize_t>(std::strlen(c.text)));
    close(fd);
    auto [out, status] = RunTool(c.arguments, path);
    EXPECT_EQ(out, c.expected) << c.text;
    EXPECT_EQ(status, c.status) << c.text;
    if (&c == &cases[0]) {  // the program itself reads its standard input
      std::tie(out, status) = StartProgram("", c.arguments + std::string(" < '") + path + "'", "/dev/null");
      EXPECT_EQ(out, c.expected) << c.text;
      EXPECT_EQ(status, c.status) << c.text;
    }
    std::remove(path);
  }
  // A file's positions name the file unless --name says otherwise.
  std::filesystem::path file = std::filesystem::path(QZ_TESSLET_TEST_DIR) / "corpus" / "plus_alone.vrs";
  EXPECT_EQ(RunTool("--tokens '" + file.string() + "'").first, "bin_op(plus_alone.vrs[L1,c1], 16)\n");
  EXPECT_EQ(RunTool("--name scr_x --tokens '" + file.string() + "'").first, "bin_op(scr_x[L1,c1], 16)\n");
}

TEST(TessletParseTool, AProgramOfSeveralFilesSeesEarlierMacros) {
  std::filesystem::path folder = std::filesystem::path(QZ_TESSLET_TEST_DIR) / "parse";
  std::string defines = "'" + (folder / "macro_number.vrs").string() + "'";
  std::string uses = "'" + (folder / "uses_limit.vrs").string() + "'";
  auto [out, status] = RunTool("--tree " + defines + " " + uses);
  EXPECT_NE(out.find("script uses_limit arguments=0\n"
                     "  set_op uses_limit.vrs[L1,c3] h_o=-1\n"
                     "    h_a: ident uses_limit.vrs[L1,c1] h_id=y\n"
                     "    h_b: number macro_number.vrs[L1,c14] h_value=10 h_src=10\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(status, 0);
  std::tie(out, status) = RunTool("--tree " + uses + " " + defines);
  EXPECT_NE(out.find("h_b: ident uses_limit.vrs[L1,c5] h_id=LIMIT"), std::string::npos) << out;
  std::tie(out, status) = RunTool("--tree " + defines + " " + defines);
  EXPECT_EQ(out, "macro_number.vrs[L1,c1] Cannot override prefix-script \"macro_number\" because it is not empty\n");
  EXPECT_EQ(status, 1);
}

// python3's "%.15f" of 10,000 reals, trailing zeros and a bare point off
// (print/reals.txt), against --print of arrays of them written as
// the shortest decimals that read back as the same reals, 2,500 a run to stay within one argument's size.
TEST(TessletParseTool, PrintedRealsAgreeWithPython) {
  std::ifstream in(std::filesystem::path(QZ_TESSLET_TEST_DIR) / "print" / "reals.txt");
  ASSERT_TRUE(in);
  std::vector<std::pair<std::string, std::string>> reals;  // literal, expected print
  for (std::string line; std::getline(in, line);) {
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    char literal[400];
    double x = std::strtod(line.substr(0, tab).c_str(), nullptr);
    auto written = std::to_chars(literal, literal + sizeof literal, x, std::chars_format::fixed);  // no exponent
    reals.emplace_back(std::string(literal, written.ptr), line.substr(tab + 1));
  }
  ASSERT_EQ(reals.size(), 10000u);
  constexpr size_t kPerRun = 2500;
  for (size_t first = 0; first < reals.size(); first += kPerRun) {
    std::string array, expected;
    for (size_t i = first; i < first + kPerRun && i < reals.size(); ++i) {
      array += (i > first ? ", " : "") + reals[i].first;
      expected += (i > first ? ", " : "") + reals[i].second;
    }
    auto [out, status] = RunTool("--print '[" + array + "]'");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "[" + expected + "]\n") << "reals from " << first;
  }
}

TEST(TessletParseTool, BadUsageIsStatusTwo) {
  for (const char* arguments : {"", "--kinds", "--kinds vrs_nothing", "--frobnicate x", "--kinds vrs_node extra",
                                "--params vrs_nothing", "--kinds vrs_node --name x", "--tokens /no/such/file",
                                "--tree", "--tree - --name x", "--tokens - --config x", "--tree /no/such/file",
                                "--tree - --api /no/such/file", "--compile", "--compile - --name x", "--print",
                                "--print 1 --api x", "--dump", "--type-check int", "--type-check int 1 2",
                                "--type-check int 1 --config x", "--tree - --opt x"})
    EXPECT_EQ(RunTool(arguments).second, 2) << arguments;
  // The program itself: the usage on standard error, nothing on standard output.
  const std::string err = (std::filesystem::temp_directory_path() / ("quillory-usage-" + std::to_string(getpid()))).string();
  auto [out, status] = StartProgram("", "--frobnicate x", err);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadFile(err).rfind("usage: tesslet-parse --kinds ENUM", 0), 0u) << ReadFile(err);
  EXPECT_EQ(status, 2);
  std::filesystem::remove(err);
}

TEST(TessletParseTool, ProgramsOfSeveralSourcesBuildAsOne) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quillory-sources-" +
                                                                                 std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::pair<const char*, const char*> files[] = {
      {"a.vrs", "function f() {}\n"},         {"b.vrs", "function f() {}\n"},
      {"p.vrs", "function q() {}\nfunction p() {}\n"}, {"s.vrs", "x = 1;\nfunction s() {}\n"},
      {"bad.vrs", "function (\n"},            {"worse.vrs", "f(;\n"},
      {"g.vrs", "function g() {}\n"},
  };
  for (const auto& [name, text] : files) std::ofstream(folder / name) << text;
  struct Case {
    const char* arguments;
    const char* out;
    const char* err;
    int status;
  } const cases[] = {
      {"a.vrs b.vrs", "b.vrs[L1,c14] Script f is already defined at a.vrs[L1,c14]\n", "", 1},
      {"p.vrs", "#define q\n\n#define p\n", "", 0},  // the empty main replaced, moved last
      {"s.vrs", "s.vrs[L2,c14] Cannot override prefix-script \"s\" because it is not empty\n", "", 1},
      {"g.vrs --opt bad.vrs", "#define g\n", "bad.vrs[L2,c0]: Expected script arguments\n", 0},
      {"--opt bad.vrs worse.vrs", "worse.vrs[L1,c3]: Expected a value, got semico\n", "", 1},
  };
  // In this process, and by the program itself: its command line, its
  // output and error streams and its exit status.
  const std::string err = (folder / "err.txt").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    CToolRun run = RunInProcess(SplitCommandLine(std::string("--compile ") + c.arguments).words, "", folder.string());
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
    auto [out, status] = StartProgram("cd '" + folder.string() + "' && ", std::string("--compile ") + c.arguments, err);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(ReadFile(err), c.err);
    EXPECT_EQ(status, c.status);
  }
  std::filesystem::remove_all(folder);
}
