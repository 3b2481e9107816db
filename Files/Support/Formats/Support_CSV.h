// Comma-separated values into a ds_grid (the body of load_csv).
#pragma once

#include <cstdint>

// Loads the named file (the save area first, then the read location) into
// a new ds_grid and answers its index, or -1 when the file is in neither
// place, is empty, or its grid would be too large.
//
// Lines end at CR, LF or CR LF; empty lines are dropped. The width is one
// more than the commas of the first line outside double quotes. A field
// that begins with a double quote (at the line's start or after a comma) is
// quoted: a quote followed by a comma or the line's end closes it, two
// quotes in a row give one and commas are ordinary characters. Any other
// quote, in a quoted field or not, is kept. Field k of line j becomes the
// string in cell (k, j); fields beyond the width are dropped and cells of a
// short line keep the grid's initial value. No field is read as a number.
int32_t Support_LoadCSV(const char* fileName);
// The same over a text already in memory (length bytes).
int32_t Support_CSVToGrid(const char* text, int64_t length);
