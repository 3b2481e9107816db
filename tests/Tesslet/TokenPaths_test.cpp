// The builder over its own run of the tokenizer, which it reads without
// making token values, against the builder over the token values that
// vrs_parser_run made for the same text (the stored list a source may
// hold): every program of the corpora must give the same trees, positions
// included, or the same error at the same place.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Run.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_ProgramText.h"

namespace {
const std::filesystem::path kCorpora = std::filesystem::path(QZ_TESSLET_TEST_DIR);

std::string CorpusText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program over the text, or its error with the error's place.
std::string Built(const std::string& name, const std::string& text, bool stored) {
  vrs_source* source = vrs_source::Make(name, text);
  if (stored) {
    source->h_tokens = vrs_parser_run(source);
    source->h_token_count = Tess().vrs_parser_tokens_found;
  }
  vrs_program program({source});
  if (program.h_error_text)
    return *program.h_error_text + " @" + (program.h_error_pos ? program.h_error_pos->h_to_string() : "none");
  return vrs_program_tree_text(program);
}
}  // namespace

TEST_F(TessletTest, TheBuilderReadsItsOwnRunAsTheTokenValues) {
  size_t programs = 0;
  for (const char* corpus : {"parse", "passes", "compile", "corpus"}) {
    for (const auto& entry : std::filesystem::directory_iterator(kCorpora / corpus)) {
      if (entry.path().extension() != ".vrs") continue;
      const std::string name = entry.path().filename().string();
      const std::string text = CorpusText(entry.path());
      EXPECT_EQ(Built(name, text, false), Built(name, text, true)) << corpus << "/" << name;
      ++programs;
    }
  }
  EXPECT_GT(programs, 300u);
}
