#include "extensions/interpreter/roomloader/RoomLoader_Compile.h"

#include <vector>

#include "extensions/interpreter/core/Core_Records.h"
#include "extensions/interpreter/support/Support_Pool.h"
#include "extensions/interpreter/vm/Vm_Program.h"

// The program and the pool its records live in, freed together.
struct CRoomLoaderProgram {
  CTessPool pool;
  std::unique_ptr<vrs_program> program;
};

CRoomLoaderCode::CRoomLoaderCode(const std::string& name, const std::string& code)
    : m_owned(std::make_unique<CRoomLoaderProgram>()) {
  CTessPoolScope scope(m_owned->pool);
  vrs_source* source = vrs_source::Make(name, code, name);
  m_owned->program = std::make_unique<vrs_program>(std::vector<vrs_source*>{source}, EProgramStage::Built);
  m_error = m_owned->program->h_error_text;
  if (!m_owned->program->h_is_ready) m_owned->program->h_destroy();
}

CRoomLoaderCode::~CRoomLoaderCode() {
  if (m_owned && m_owned->program) m_owned->program->h_destroy();
}

vrs_program* CRoomLoaderCode::Program() const {
  return m_owned && m_owned->program && m_owned->program->h_is_ready ? m_owned->program.get() : nullptr;
}
