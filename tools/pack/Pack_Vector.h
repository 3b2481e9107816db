// The vector block of a vector sprite, from a structured description, and
// its dump. All words little-endian, coordinates as the file holds them
// (twentieths of a pixel).
//
// Block: {"format" (the block's format version; absent: the old form,
//   read as version 4), "tables" (hex JPEG tables), "items": [item],
//   "timeline": {...}}; "item_count" is written instead of the list's
//   length and "truncate": N drops the last N bytes (malformed blocks).
// Item: {"type": "shape", "bitmap" or a number, "id"}; a shape {"bounds":
//   [4], "subshapes": [{"fills": [fill], "lines": [colour], "meshes":
//   [mesh]}]}; a bitmap {"kind", "width", "height"} and, from format 8,
//   "page" (a texture-page entry of the sprite), before it "image",
//   "alpha", "palette" (hex).
// Fill: {"solid": colour}, {"gradient": kind, "page" (format 8 on, -1),
//   "matrix": [9], "records": [[ratio, colour]]}, {"bitmap": fill kind,
//   "item": id, "matrix": [9]}, or {"type": N} for a fill of no kind.
// Mesh: {"fill", "line" (-1 none), "fill_vertices": [x, y, ...], "edges",
//   "fill_triangles", "line_vertices", "line_triangles",
//   "fill_fringe_edges", "fill_fringe_offsets", "line_fringe_edges",
//   "line_fringe_offsets"}; fringe counts only from format 5 (fill) and 6
//   (line).
// Timeline: {"bounds": [left, right, top, bottom], "width", "height",
//   "frames": [{"bounds": [4], "objects": [{"present" (true), "item",
//   "depth", "clip", "multiply": [4] (256 each), "add": [4], "extra": [4],
//   "matrix": [9] (identity)}]}], "masks": [[row text of '0'/'1' or
//   '.'/'#'] or {"runs": hex}]}; "frame_count" instead of the length.
#pragma once

#include <json-c/json.h>

#include <cstdint>
#include <string>

#include "tools/pack/Pack_Codec.h"

bool PackVector_Encode(CPackEncodeContext* ctx, json_object* block, CPackChunk* chunk);
// One line of what the block at `at` holds.
void PackVector_Dump(const CPackFileView& file, uint64_t at, std::string* out);
