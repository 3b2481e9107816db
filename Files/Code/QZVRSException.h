// The script exception: the native exception that carries a thrown script
// value. For now it carries the run-time error's message; the script-visible
// struct with its members comes with the exception machinery.
#pragma once

#include <string>

class QZVRSException {
 public:
  explicit QZVRSException(std::string message) : m_message(std::move(message)) {}
  const char* Message() const { return m_message.c_str(); }

 private:
  std::string m_message;
};
