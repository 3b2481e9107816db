// The runner interface table handed to native extension libraries.
#pragma once

#include "Files/Code/RValue.h"
#define QUILLORY_RUNNER_SIDE  // the runner's own script value stands for the header's
#include "Files/Extension/RunnerInterface.h"

// The table, filled on first use and kept for the run.
RunnerInterface* ExtInterface_GetTable();
