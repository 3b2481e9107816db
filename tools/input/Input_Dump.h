// quillory-input's dumps: an input file of -record and -playback, one line
// per record with what is set in it; or a recording of the recorder
// builtins (zlib-compressed), its header and one line per frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's text; false with *error when it is neither kind (an input file
// whose size is not a whole number of records, a recording that does not
// inflate to a whole header).
bool InputDump_Write(const std::vector<uint8_t>& file, std::string* out, std::string* error);
