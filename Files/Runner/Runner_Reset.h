// The state one run leaves in the runner's modules, reset in one fixed
// order to what a new process has; tests start each case from it. A module
// that keeps run state of its own adds its reset to the routine, so one
// call covers every module.
#pragma once

// The rooms in use with their instances and the carried persistent ones,
// the instance collections, the room change and room index, the frame
// clock and timer, the current event, the error switches and the error
// state, the Steam layer.
void Runner_ResetRunState();
