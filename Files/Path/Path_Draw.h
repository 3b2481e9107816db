// Drawing a path as the path builtins show it: a line strip through its
// points in the draw colour. A first form over the straight segments of
// Path_Main.
#pragma once

struct CPath;

// Absolute: at the path's own coordinates; otherwise moved so that its
// first point lies at (x, y). Nothing for a path of fewer than two points.
void Path_Draw(const CPath* path, float x, float y, bool absolute);
