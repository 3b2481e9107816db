// One piece of code from the room data (a room's or an instance's creation
// code, an instance's properties) compiled for the interpreter under its
// name, held for one run and released with the holder on every way out.
#pragma once

#include <memory>
#include <optional>
#include <string>

class vrs_program;
struct CRoomLoaderProgram;

class CRoomLoaderCode {
 public:
  CRoomLoaderCode(const std::string& name, const std::string& code);
  ~CRoomLoaderCode();
  CRoomLoaderCode(const CRoomLoaderCode&) = delete;
  CRoomLoaderCode& operator=(const CRoomLoaderCode&) = delete;

  // The ready program, or null when the code did not compile.
  vrs_program* Program() const;
  // The compile's error text, or the ready program's warnings; none when
  // there are neither.
  const std::optional<std::string>& Error() const { return m_error; }

 private:
  std::unique_ptr<CRoomLoaderProgram> m_owned;
  std::optional<std::string> m_error;
};
