// Programs through the program's check, in the test process: each
// passes/NAME.vrs has the reviewed golden NAME.passes, what
// `tesslet-parse --passes NAME.vrs` prints in that folder (with the API of
// NAME.args' "--api FILE" when there is one), then "[1]" when the check or
// the build fails. A golden is rewritten with
//   cd tests/Tesslet/passes; f=NAME; ../../../build/tesslet-parse --passes $f.vrs $(cat $f.args 2>/dev/null) > $f.passes || echo "[$?]" >> $f.passes
// and reviewed line by line before it is committed. Every program of the
// parse corpus goes through the check too, which must end with an answer.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_ProgramText.h"

namespace {
const std::filesystem::path kGoldens = std::filesystem::path(QZ_TESSLET_TEST_DIR) / "passes";
const std::filesystem::path kParse = std::filesystem::path(QZ_TESSLET_TEST_DIR) / "parse";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> CorpusNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".vrs") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the tool prints for the corpus program, with its exit mark.
std::string Passes(const std::filesystem::path& folder, const std::string& name) {
  std::istringstream args(ReadText(folder / (name + ".args")));
  std::vector<std::string> words{std::istream_iterator<std::string>(args), std::istream_iterator<std::string>()};
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == "--config") Tess().tess_config = CTessValue::String(words[i + 1]);
    if (words[i] != "--api") continue;
    std::ifstream api(folder / words[i + 1]);
    for (std::string line; std::getline(api, line);) EXPECT_TRUE(vrs_api_add_line(line)) << line;
  }
  vrs_program program({vrs_source::Make(name + ".vrs", ReadText(folder / (name + ".vrs")))});
  if (program.h_error_text || program.h_check()) return *program.h_error_text + "\n[1]\n";
  return vrs_program_tree_text(program, true);
}

class PassesCorpusTest : public TessletTest, public ::testing::WithParamInterface<std::string> {};
}  // namespace

TEST_P(PassesCorpusTest, PrintsItsGolden) {
  EXPECT_EQ(Passes(kGoldens, GetParam()), ReadText(kGoldens / (GetParam() + ".passes")));
}

INSTANTIATE_TEST_SUITE_P(Corpus, PassesCorpusTest, ::testing::ValuesIn(CorpusNames(kGoldens)),
                         [](const auto& info) { return info.param; });

TEST_F(TessletTest, EveryParseCorpusProgramGoesThroughTheCheck) {
  std::vector<std::string> names = CorpusNames(kParse);
  EXPECT_GT(names.size(), 100u);
  for (const std::string& name : names) {
    TearDown();
    SetUp();
    EXPECT_FALSE(Passes(kParse, name).empty()) << name;
  }
}
