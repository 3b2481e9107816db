// The text builtins of the graphics family: the text state, measuring,
// the eight drawing forms (each colour form also spelled "color") and the
// font information (texture handle, coordinates, settings and glyph table
// as a struct, single glyphs).
#pragma once

void InitGraphicsTextFunctions();
