// What the engine offers, written as text, one entry a line, for tools and
// tests that run the interpreter outside a game:
//   function SIG            a function by its signature (its builtin's index
//                           when the runner has one of that name, else -1),
//                           in place of any earlier entry of the name
//   variable SIG            a built-in variable by its signature
//   constant NAME LITERAL   a constant: a number, "text", true, false or undefined
//   asset NAME INDEX        an asset's index
//   without NAME            a function the engine lacks: whatever the
//                           registry holds under the name goes, its
//                           instance marker too
// Empty lines and lines beginning with # are skipped.
#pragma once

#include <string>

// Registers the line; false when it cannot be read.
bool vrs_api_add_line(const std::string& line);
// Removes the function's whole entry, its instance marker included.
void vrs_api_remove_function(const std::string& name);
