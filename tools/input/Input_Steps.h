// The per-step text of quillory-input: one line per step, holding the
// window events of that step, which go through the runner's own input
// handlers and fold; the step tables after the fold are the step's record.
//
//   down:K up:K repeat:K   a key (code 0-255, or a letter or digit) goes
//                          down, up, or repeats
//   char:C text:abc        a typed character (code) or the characters of a word
//   move:X,Y               the mouse moves (window client coordinates)
//   press:B release:B      mouse button B (1-5) at the mouse
//   wheel:up wheel:down    the wheel
//   cursor:X,Y             the pointer on the screen
//   wait:N                 N more steps after this one's events
//   .                      a step with no events; "#" starts a comment
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The records of the steps, one IO_INPUT_RECORD_SIZE block each, appended
// to out; false with the line's number and token in *error.
bool InputSteps_Build(const std::string& text, std::vector<uint8_t>* out, std::string* error);
