// The game itself on the data file the build wrote beside it: started
// headless, it processes every chunk of the file in order, knows each one,
// and reaches its main loop.
#include "DataFile/DataFileTest.h"
#include "Runner/ProcessTest.h"

namespace {

class DataFileRunTest : public ProcessTest {};

// A headless run keeps what it made until the process ends: leak reports
// of the sanitizer build would list only that (as the start-up tests say).
TEST_F(DataFileRunTest, TheGameStartsOnItsOwnFile) {
  const std::string log = m_folder + "/trace.log";
  ASSERT_EQ(Run(QZ_RUNNER_EXECUTABLE, {"-debugoutput", log, "-headless"}, "/", {"ASAN_OPTIONS=detect_leaks=0"}), 0)
      << Read("stderr.txt");
  const std::string trace = Read("trace.log");
  const std::string program = QZ_RUNNER_EXECUTABLE;
  std::vector<std::string> order{"RunnerLoadGame: " + program.substr(0, program.rfind('/') + 1) + "data.win\n"};
  for (const char* tag : {"GEN8", "OPTN", "LANG", "SPRT", "BGND", "SCPT", "GLOB", "SHDR", "FONT", "OBJT", "ROOM",
                          "EMBI", "TPAG", "STRG", "TXTR"})
    order.push_back(std::string("Process Chunk: ") + tag + " ");
  order.push_back("Run_Start\n");
  ExpectInOrder(trace, order);
  EXPECT_EQ(trace.find("unknown Chunk"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("Failed"), std::string::npos) << trace;
  EXPECT_NE(Read("stdout.txt").find("Entering main loop.\n"), std::string::npos);
}

}  // namespace
