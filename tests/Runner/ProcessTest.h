// Running a runner program as its own process on files the writer makes,
// in a fresh temporary folder that is also its save area and home.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/pack/Pack.h"

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/quillory-process-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

  void Write(const std::string& name, const std::string& json) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(Pack_BuildFromJson(json, &file, &error)) << error;
    std::ofstream out(m_folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }

  // Runs the program on the dummy video driver with standard output and
  // error in stdout.txt and stderr.txt; the exit code (128 + signal when
  // killed). Extra environment entries are added to the fixed ones, in
  // place of a fixed one of the same name.
  int Run(const std::string& program, const std::vector<std::string>& arguments,
          const std::string& workingFolder = "/", const std::vector<std::string>& extraEnvironment = {}) {
    const pid_t pid = Start(program, arguments, workingFolder, extraEnvironment);
    return pid < 0 ? -1 : Wait(pid);
  }

  // Run's start alone: the process id, or -1.
  pid_t Start(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& workingFolder = "/", const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + m_folder + "/saves",
                                 "HOME=" + m_folder, "PATH=/usr/bin:/bin"};
    // The sanitizer build's leak suppressions reach the program too.
    if (const char* leaks = std::getenv("LSAN_OPTIONS")) env.push_back(std::string("LSAN_OPTIONS=") + leaks);
    for (const std::string& extra : extraEnvironment) {
      const std::string name = extra.substr(0, extra.find('=') + 1);
      std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
      env.push_back(extra);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    const std::string out = m_folder + "/stdout.txt";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (m_folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
  }

  // The exit code of a started process once it ends (128 + signal when killed).
  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string Read(const std::string& name) {
    std::ifstream in(m_folder + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Each line appears, in this order.
  static void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
      const size_t found = text.find(line, at);
      ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n--- in ---\n" << text;
      at = found + line.size();
    }
  }

  std::string m_folder;
};
