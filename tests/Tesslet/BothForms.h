// A program's main script run in the compact form or with the records
// alone: its result's display text, after checking that it built and ran
// without an error. The state is left in the compact form.
#pragma once

#include <string>

#include "Tesslet/TessletTest.h"
#include "extensions/interpreter/vm/Vm_Program.h"

inline std::string RunMainInForm(const std::string& code, bool records) {
  SCOPED_TRACE(records ? "the records alone" : "the compact form");
  Tess().vm_code_off = records;
  vrs_program program({vrs_source::Make("main", code)}, EProgramStage::Built);
  EXPECT_TRUE(program.h_is_ready) << program.h_error_text.value_or("");
  std::string shown = "not built";
  if (program.h_is_ready) {
    vrs_thread_ref thread = program.h_call_v("main", CTessValue::NewArray());
    EXPECT_EQ(thread->h_error_text, "");
    shown = Show(thread->h_result);
  }
  Tess().vm_code_off = false;
  return shown;
}
