// An independent peer for the networking tests: a python3 or node script
// from tests/Networking/peers run as a child process, talked to through its
// standard input and output. Every script prints "PORT <n>" once it listens
// (or is ready), then whatever its mode says, one line at a time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace net_test {

class PeerProcess {
 public:
  PeerProcess() = default;
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;
  ~PeerProcess() { Stop(); }

  // Starts the program with its arguments; false when it could not start.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {}) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    m_pid = fork();
    if (m_pid < 0) return false;
    if (m_pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
    return true;
  }

  // The next line (without its end), or "<timeout>" / "<eof>".
  std::string ReadLine(double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const size_t nl = m_buffered.find('\n');
      if (nl != std::string::npos) {
        std::string line = m_buffered.substr(0, nl);
        m_buffered.erase(0, nl + 1);
        m_lines.push_back(line);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "<timeout>";
      pollfd p{m_out, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(m_out, chunk, sizeof chunk);
      if (n <= 0) return "<eof>";
      m_buffered.append(chunk, static_cast<size_t>(n));
    }
  }

  // Lines until one begins with the prefix (that line is answered).
  std::string ReadUntil(const std::string& prefix, double seconds = 20) {
    for (;;) {
      std::string line = ReadLine(seconds);
      if (line.rfind(prefix, 0) == 0 || line == "<timeout>" || line == "<eof>") return line;
    }
  }

  // The port of the "PORT <n>" line, or -1.
  int ReadPort() {
    const std::string line = ReadUntil("PORT ");
    return line.rfind("PORT ", 0) == 0 ? std::atoi(line.c_str() + 5) : -1;
  }

  // The first line read so far that begins with the prefix and was not
  // taken before (it is taken now), or "".
  std::string TakeSeen(const std::string& prefix) {
    for (size_t i = 0; i < m_lines.size(); ++i) {
      if (m_taken.size() < m_lines.size()) m_taken.resize(m_lines.size(), false);
      if (m_taken[i] || m_lines[i].rfind(prefix, 0) != 0) continue;
      m_taken[i] = true;
      return m_lines[i];
    }
    return "";
  }

  void Write(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] ssize_t n = write(m_in, text.data(), text.size());
  }

  void Stop() {
    if (m_in >= 0) close(m_in);
    if (m_out >= 0) close(m_out);
    m_in = m_out = -1;
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_buffered;
  std::vector<std::string> m_lines;  // every line read
  std::vector<bool> m_taken;
};

}  // namespace net_test
