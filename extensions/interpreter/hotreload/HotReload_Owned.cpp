#include "extensions/interpreter/hotreload/HotReload_Owned.h"

#include "extensions/interpreter/core/Core_State.h"

std::unique_ptr<CTessOwnedProgram> tess_program_prepare() { return std::make_unique<CTessOwnedProgram>(); }

vrs_program* tess_program_build(std::unique_ptr<CTessOwnedProgram> owned, const std::vector<vrs_source*>& sources) {
  {
    CTessPoolScope scope(owned->pool);
    owned->program = std::make_unique<vrs_program>(sources, EProgramStage::Built);
  }
  vrs_program* program = owned->program.get();
  Tess().tess_owned_programs[program->h_serial] = std::move(owned);
  return program;
}

bool tess_program_is_owned(const vrs_program* program) {
  if (!program || !Tess_IsStarted()) return false;
  auto& owned = Tess().tess_owned_programs;
  auto it = owned.find(program->h_serial);
  return it != owned.end() && it->second->program.get() == program;
}

void tess_program_release(vrs_program* program) {
  if (!program) return;
  CTessState& state = Tess();
  // A running thread may be executing this very program's code, which
  // h_destroy frees: while interpreted code runs, an owned program is only
  // set aside, intact, and destroyed with the next release that finds none
  // running (or with the state).
  const bool running = state.vrs_thread_exec_depth > 0;
  if (!running) state.tess_retired_programs.clear();
  auto it = state.tess_owned_programs.find(program->h_serial);
  if (it == state.tess_owned_programs.end() || it->second->program.get() != program) {
    program->h_destroy();
    return;
  }
  std::unique_ptr<CTessOwnedProgram> owned = std::move(it->second);
  state.tess_owned_programs.erase(it);
  if (running) {
    state.tess_retired_programs.push_back(std::move(owned));
    return;
  }
  program->h_destroy();
}
