// One piece of code from the room data (a room's or an instance's creation
// code, an instance's properties) compiled by the source patcher under its
// name, held for one run and released with the holder on every way out.
#pragma once

#include <optional>
#include <string>

#include "extensions/interpreter/hotreload/HotReload_Owned.h"

class CRoomLoaderCode {
 public:
  CRoomLoaderCode(const std::string& name, const std::string& code);

  // The ready program, or null when the code did not compile.
  vrs_program* Program() const { return m_program.get(); }
  // The compile's error text (the tokenizer's or the program's), or the
  // ready program's warnings; none when there are neither.
  const std::optional<std::string>& Error() const { return m_error; }

 private:
  CTessProgramLease m_program;
  std::optional<std::string> m_error;
};
