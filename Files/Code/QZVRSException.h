// The script exception: the native exception that carries a thrown script
// value. Run-time errors throw it with the exception struct (message, long
// message, script, line, call-stack texts); a script throw carries whatever
// value was thrown. It is thrown by value and caught by const reference.
#pragma once

#include <string>

#include "Files/Code/RValue.h"

class QZVRSException {
 public:
  // Takes a reference to value. An array or object stays reachable as an
  // extra collector root while the exception is in flight. The message is
  // what native code reads (Message()); without one, a string value's text.
  explicit QZVRSException(const RValue& value, const char* message = nullptr);
  QZVRSException(const QZVRSException& other);
  QZVRSException& operator=(const QZVRSException&) = delete;
  ~QZVRSException();

  const RValue& Value() const { return m_value; }
  // The run-time error's message ("" for a thrown value without text).
  const char* Message() const { return m_message.c_str(); }

  RValue m_value;  // the thrown value: the first member

 private:
  std::string m_message;
};

// Class names of the exception struct and its prototype.
inline constexpr const char* QZVRSEXCEPTION_CLASS_NAME = "QZVRSException";
inline constexpr const char* QZVRSEXCEPTION_PROTOTYPE_CLASS_NAME = "[[QZVRSException]]";

// Builds the script exception struct into out (which holds a value: it is
// released). Members "message", "longMessage", "script" (strings), "line"
// (real) and "stacktrace": an array of the stack texts in order, or the
// real 0 when there are none. The stack texts are memory-manager blocks;
// each is freed and its pointer cleared once copied.
void QZVRSException_Create(RValue* out, const char* message, const char* longMessage, const char* scriptName, int line,
                           char** stackTexts, int stackTextCount);

// Whether the value is an exception struct made by QZVRSException_Create.
bool QZVRSException_IsStruct(const RValue* value);
