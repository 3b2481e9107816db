// The programs the client builds (reloaded scripts, executed text,
// snippets): each owns the pool its records are made in, so that releasing
// one frees all of it. A program is released by h_destroy and then freed,
// unless interpreted code is running (it may be that program's): then it is
// set aside intact, no longer the client's, and freed by a later release
// that finds none running, or with the state.
#pragma once

#include <memory>
#include <vector>

#include "extensions/interpreter/support/Support_Pool.h"
#include "extensions/interpreter/vm/Vm_Program.h"

struct CTessOwnedProgram {
  CTessPool pool;
  std::unique_ptr<vrs_program> program;
};

// The pool of a program about to be built: records made while it is the
// current pool (CTessPoolScope), the program's own sources among them, are
// freed with the program.
std::unique_ptr<CTessOwnedProgram> tess_program_prepare();
// Builds (EProgramStage::Built) the program over the sources in the pool
// and keeps it owned until tess_program_release. It is ready or carries
// its error.
vrs_program* tess_program_build(std::unique_ptr<CTessOwnedProgram> owned, const std::vector<vrs_source*>& sources);
// Whether the program is one the client owns and has not released.
bool tess_program_is_owned(const vrs_program* program);
// h_destroy, then the program is freed (or set aside while interpreted
// code runs). A program the client does not own is only destroyed.
void tess_program_release(vrs_program* program);

// Releases the program it holds when it goes, on every way out.
class CTessProgramLease {
 public:
  explicit CTessProgramLease(vrs_program* program) : m_program(program) {}
  ~CTessProgramLease() {
    if (m_program) tess_program_release(m_program);
  }
  CTessProgramLease(const CTessProgramLease&) = delete;
  CTessProgramLease& operator=(const CTessProgramLease&) = delete;
  vrs_program* get() const { return m_program; }
  vrs_program* operator->() const { return m_program; }
  // Gives the program up: the caller keeps it.
  vrs_program* Keep() {
    vrs_program* program = m_program;
    m_program = nullptr;
    return program;
  }

 private:
  vrs_program* m_program;
};
