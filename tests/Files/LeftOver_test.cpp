// The runner's temporary files among the save area's: a write killed before
// its rename leaves one, and the next run removes it; the temporary of a
// writer that still runs stays, whatever its process id says here; the
// game's own files stay whatever their names.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/RunnerState.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/FilesTestUtil.h"
#include "Files/Function/Function_Buffer.h"
#include "Linux/Linux_Files.h"

namespace files_test {
namespace {

// A whole-file write in a process of its own: it begins the file with some
// bytes and waits; told the rest, it writes them and commits, and ends with
// status 0 when the commit succeeded. Killed, it never gets there.
class CWriterProcess {
 public:
  CWriterProcess(const std::string& path, const std::string& begin) {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      CFileReplacement out(path.c_str());
      const char ready = out.IsOpen() && out.Write(begin.data(), begin.size()) ? 'y' : 'n';
      if (write(fromChild[1], &ready, 1) != 1) _exit(2);
      char rest[256];
      const ssize_t n = read(toChild[0], rest, sizeof rest);
      _exit(n >= 0 && out.Write(rest, size_t(n)) && out.Commit() ? 0 : 1);
    }
    close(toChild[0]);
    close(fromChild[1]);
    m_toChild = toChild[1];
    char ready = 'n';
    m_started = m_pid > 0 && read(fromChild[0], &ready, 1) == 1 && ready == 'y';
    close(fromChild[0]);
  }
  ~CWriterProcess() {
    if (m_pid > 0) Kill();
  }
  CWriterProcess(const CWriterProcess&) = delete;
  CWriterProcess& operator=(const CWriterProcess&) = delete;

  bool Started() const { return m_started; }
  pid_t Id() const { return m_pid; }
  // The writer's exit status once it wrote the rest and committed.
  int Finish(const std::string& rest) {
    [[maybe_unused]] const ssize_t n = write(m_toChild, rest.data(), rest.size());
    return Wait();
  }
  void Kill() {
    kill(m_pid, SIGKILL);
    Wait();
  }

 private:
  int Wait() {
    close(m_toChild);
    int status = -1;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t m_pid = -1;
  int m_toChild = -1;
  bool m_started = false;
};

class LeftOverTest : public FilesTest {
 protected:
  void TearDown() override {
    Buffer_FreeAll(true);
    FilesTest::TearDown();
  }
  // The folder's entries that are not in known.
  static std::vector<std::string> OthersIn(const std::string& folder, const std::vector<std::string>& known) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
      while (struct dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && std::find(known.begin(), known.end(), name) == known.end())
          names.push_back(name);
      }
      closedir(dir);
    }
    return names;
  }
  // The game started again on the same save area: another process, whose
  // first use of the save area is its clean-up.
  void Restart() {
    tool_test::RunTool("cd '" + Game() + "' && XDG_DATA_HOME='" + Root("data") + "' " + QZ_EVAL_TOOL +
                       " --name brew 'file_exists(\"any.txt\")'");
  }
};

// A process id that names no running process here (until the system hands
// it out again), as the id of a writer in another pid namespace may.
pid_t NoProcessHere() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

TEST_F(LeftOverTest, AWritersTemporaryStaysWhileItRunsWhateverItsProcessIdNamesHere) {
  Write(Save("dst.bin"), "old");
  CWriterProcess writer(Save("dst.bin"), "new ");
  ASSERT_TRUE(writer.Started());
  const std::vector<std::string> temporaries = OthersIn(Save(), {"dst.bin"});
  ASSERT_EQ(temporaries.size(), 1u);
  // Its name as a writer whose process id names nothing here gives it.
  const std::string own = temporaries[0], id = std::to_string(writer.Id());
  ASSERT_NE(own.find(id), std::string::npos) << own;
  std::string foreign = own;
  foreign.replace(foreign.find(id), id.size(), std::to_string(NoProcessHere()));
  ASSERT_EQ(rename(Save(own).c_str(), Save(foreign).c_str()), 0);
  EXPECT_TRUE(File_SaveToSaveArea("first.txt", "1", 1)) << "this process's first use";
  Restart();
  EXPECT_EQ(Read(Save(foreign)), "new ") << "its writer still runs";
  ASSERT_EQ(rename(Save(foreign).c_str(), Save(own).c_str()), 0);
  EXPECT_EQ(writer.Finish("and whole"), 0);
  EXPECT_EQ(Read(Save("dst.bin")), "new and whole");
  EXPECT_EQ(OthersIn(Save(), {"dst.bin", "first.txt"}), std::vector<std::string>{});
}

TEST_F(LeftOverTest, TheFirstUseOfTheSaveAreaRemovesTemporaryFilesOfEndedWrites) {
  Write(Save("top.sav"), "old top");
  Write(Save("slots/deep/slot.sav"), "old slot");
  mkdir(Root("outside").c_str(), 0755);
  {
    // Both begun before either ends: the second's own first use finds the
    // first still running.
    CWriterProcess top(Save("top.sav"), "half"), deep(Save("slots/deep/slot.sav"), "half"),
        outside(Root("outside/x.sav"), "half");
    ASSERT_TRUE(top.Started() && deep.Started() && outside.Started());
  }
  ASSERT_EQ(OthersIn(Save(), {"top.sav", "slots"}).size(), 1u);
  ASSERT_EQ(OthersIn(Save("slots/deep"), {"slot.sav"}).size(), 1u);
  // Through a link nothing is searched.
  ASSERT_EQ(symlink(Root("outside").c_str(), Save("away").c_str()), 0);
  EXPECT_TRUE(File_SaveToSaveArea("first.txt", "1", 1));
  EXPECT_EQ(OthersIn(Save(), {"top.sav", "slots", "away", "first.txt"}), std::vector<std::string>{});
  EXPECT_EQ(OthersIn(Save("slots/deep"), {"slot.sav"}), std::vector<std::string>{});
  EXPECT_EQ(Read(Save("top.sav")), "old top");
  EXPECT_EQ(Read(Save("slots/deep/slot.sav")), "old slot");
  EXPECT_EQ(OthersIn(Root("outside"), {}).size(), 1u);
  // Only the first use searches: what a later write leaves waits for the next run.
  { CWriterProcess later(Save("top.sav"), "half"); }
  EXPECT_TRUE(File_SaveToSaveArea("second.txt", "2", 1));
  EXPECT_EQ(OthersIn(Save(), {"top.sav", "slots", "away", "first.txt", "second.txt"}).size(), 1u);
  Restart();
  EXPECT_EQ(OthersIn(Save(), {"top.sav", "slots", "away", "first.txt", "second.txt"}), std::vector<std::string>{});
}

// Names of the game's own files may look like the runner's temporaries: the
// builtins make them, and the next start keeps them.
TEST_F(LeftOverTest, TheGamesOwnFilesNamedLikeTemporariesSurviveARestart) {
  SKIP_WITHOUT_TOOL("python3");
  InitBufferFunctions();
  const double buffer = Call("buffer_create", {4, BUFFER_KIND_GROW, 1}).Real();
  Call("buffer_write", {buffer, BUFFER_TEXT, "saved"});
  Call("buffer_save", {buffer, ".qz-4000000-7.tmp"});
  for (const char* name : {"sub/deeper/.qz-123456-0.tmp", ".qz\\4000000-8.tmp"}) {
    const double text = Call("file_text_open_write", {name}).Real();
    Call("file_text_write_string", {text, "text"});
    Call("file_text_close", {text});
  }
  Write(Root("pack.py"), "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                         "    z.writestr('.qz-123456-0.tmp', 'entry')\n"
                         "    z.writestr('in/.qz-4000000-7.tmp', 'deeper entry')\n");
  ASSERT_EQ(std::system(("python3 '" + Root("pack.py") + "' '" + Game("pack.zip") + "'").c_str()), 0);
  EXPECT_EQ(Call("zip_unzip", {"pack.zip", "unzipped"}).Real(), 2);
  Restart();
  const struct {
    const char* path;
    const char* bytes;
  } kKept[] = {
      {".qz-4000000-7.tmp", "saved"},
      {"sub/deeper/.qz-123456-0.tmp", "text"},
      {".qz/4000000-8.tmp", "text"},  // a backslash separates folders in a script's names
      {"unzipped/.qz-123456-0.tmp", "entry"},
      {"unzipped/in/.qz-4000000-7.tmp", "deeper entry"},
  };
  for (const auto& kept : kKept) EXPECT_EQ(Read(Save(kept.path)), kept.bytes) << kept.path;
}

}  // namespace
}  // namespace files_test
