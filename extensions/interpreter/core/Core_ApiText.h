// What the engine offers, written as text, one entry a line, for tools and
// tests that run the interpreter outside a game:
//   function SIG            a function by its signature (its builtin's index
//                           when the runner has one of that name, else -1)
//   variable SIG            a built-in variable by its signature
//   constant NAME LITERAL   a constant: a number, "text", true, false or undefined
//   asset NAME INDEX        an asset's index
//   remove NAME             a function withdrawn (the engine API binds every
//                           builtin of the runner, so an engine without one
//                           says so)
// Empty lines and lines beginning with # are skipped.
#pragma once

#include <string>

// Registers the line; false when it cannot be read.
bool vrs_api_add_line(const std::string& line);
