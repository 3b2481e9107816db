// Standard input and standard error made a terminal (a pseudo-terminal) or
// /dev/null for the length of a scope, then what they were again: code that
// asks whether someone sits at a terminal sees either answer.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

class ScopedTerminal {
 public:
  explicit ScopedTerminal(bool terminal) : m_in(dup(STDIN_FILENO)), m_err(dup(STDERR_FILENO)) {
    int stand = -1;
    if (terminal) {
      m_master = posix_openpt(O_RDWR | O_NOCTTY);
      if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
        stand = open(ptsname(m_master), O_RDWR | O_NOCTTY);
    } else {
      stand = open("/dev/null", O_RDWR);
    }
    EXPECT_GE(stand, 0) << "no " << (terminal ? "pseudo-terminal" : "/dev/null");
    if (stand < 0) return;
    dup2(stand, STDIN_FILENO);
    dup2(stand, STDERR_FILENO);
    close(stand);
  }
  ~ScopedTerminal() {
    dup2(m_in, STDIN_FILENO);
    dup2(m_err, STDERR_FILENO);
    close(m_in);
    close(m_err);
    if (m_master >= 0) close(m_master);
  }
  ScopedTerminal(const ScopedTerminal&) = delete;
  ScopedTerminal& operator=(const ScopedTerminal&) = delete;

 private:
  int m_in, m_err, m_master = -1;
};
