// The guard every top-level step runs in: a script exception that escapes
// the step is reported as the shell reports it (ReportScriptException).
#pragma once

#include "Files/Code/Code_Error.h"
#include "Files/Code/QZVRSException.h"

// Runs one top-level step; a script exception that escapes it is reported
// (and ends the process).
template <typename Step>
void Runner_Guard(Step&& step) {
  try {
    step();
  } catch (const QZVRSException& exception) {
    ReportScriptException(exception);
  }
}
