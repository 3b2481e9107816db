// What the instances' world code installs into the values layer below it.
#pragma once

// Installed at start-up (Runner_InstallHooks): a body lost with its
// instance's last root (CInstance_Physics.cpp).
void InstancePhysics_InstallHooks();
// Installed at start-up (Runner_InstallHooks): the runner's own instances as
// the ones variable access reaches (Object_RunnerInstances.cpp).
void RunnerInstances_InstallHooks();
