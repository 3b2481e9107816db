// The crash path: a handler for the fatal signals (bad memory access, bus
// error, illegal instruction, arithmetic fault, abort) that prints the
// script call stack, writes a dump file and ends the process with exit
// code 1. The dump is text: the signal, the faulting address and the native
// backtrace; it never holds the process's memory.
#pragma once

#include <cstddef>

// Installs the handler (on its own stack, so a stack overflow is caught
// too). `folder` is where dumps go ("-minidumpdir", else the save area);
// it is copied.
void Crash_Install(const char* folder);
void Crash_Uninstall();
bool Crash_IsInstalled();

// Writes a dump file "<folder>/<id>.dmp" (one '/' between them) for a
// signal and address and returns its path in `path` (empty on failure).
// Uses only calls that are safe inside a signal handler.
bool Crash_WriteDump(const char* folder, int signal, const void* address, char* path, size_t pathSize);
