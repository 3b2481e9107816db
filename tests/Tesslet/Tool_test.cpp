// tesslet-parse against its reviewed transcripts: each case is a command
// line ("$ ARGUMENTS", quoted as a shell quotes) followed by the lines it
// must print and, when it must fail, its exit status ("[N]").
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    } else if (!cases.empty() && line.size() > 2 && line.front() == '[' && line.back() == ']') {
      cases.back().status = std::stoi(line.substr(1, line.size() - 2));
    } else if (!cases.empty()) {
      cases.back().expected += line + "\n";
    }
  }
  return cases;
}

// The tool's standard output and exit status for the command line.
std::pair<std::string, int> RunTool(const std::string& arguments) {
  std::string command = std::string("'") + QZ_TESSLET_PARSE + "' " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {"", -1};
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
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
      EXPECT_EQ(out, c.expected) << where;
      EXPECT_EQ(status, c.status) << where;
    }
  }
  EXPECT_GT(cases, 0) << "no transcript in " << folder;
}

TEST(TessletParseTool, BadUsageIsStatusTwo) {
  for (const char* arguments : {"", "--kinds", "--kinds vrs_nothing", "--frobnicate x", "--kinds vrs_node extra"})
    EXPECT_EQ(RunTool(arguments).second, 2) << arguments;
}
