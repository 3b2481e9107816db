// The sequence record, shared by the sequence chunk and the sprites made
// from sequences, and the animation curve, shared by the curve chunk and the
// curves embedded in sequence data: their encoders and dumps.
//
// Sequence: {"name", "loop", "speed" (30), "speed_type", "length",
//   "origin_x", "origin_y", "volume" (1), "messages": [keyframe],
//   "tracks": [track], "events": [{"event", "function"}], "moments":
//   [keyframe]}; "message_count", "track_count", "event_count",
//   "moment_count" are written instead of the lists' lengths.
// Keyframe: {"frame", "length", "stretch", "disabled", "keys": [key],
//   "key_count"}; a key {"channel", ...}: messages {"messages": [text or
//   null], "message_count"}, moments {"function"}.
// Track: {"type" (written "QZ" + the text: "RealTrack" ...), "type_name"
//   (written as given instead), "name", "sub_type", "traits",
//   "apply_once", "tags": [{"type", "link"}], "resources": [{"kind" (null:
//   offset 0), "curve"}], "tracks": [track], "interpolation",
//   "keyframes": [keyframe]}; "tag_count", "resource_count",
//   "track_count", "keyframe_count" instead of the lengths. Keys by type:
//   graphic "sprite"; audio "sound", "emitter", "mode"; real "value",
//   "curve_index" (-1), "curve" (embedded: the flag set); colour
//   "colour", and as real; bool "word"; string "text"; sequence
//   "sequence"; sprite frames "image"; instance "object".
// Curve: {"name", "channels": [{"name", "type", "iterations" (16),
//   "points": [[x, value, in x, in y, out x, out y]], "point_count"}],
//   "channel_count"}.
#pragma once

#include <cstdint>
#include <string>

#include "tools/pack/Pack_Codec.h"

bool PackSequence_Encode(CPackEncodeContext* ctx, json_object* sequence, CPackChunk* chunk);
// embedded: no name word (an unread word instead of name and unread word).
bool PackCurve_Encode(CPackEncodeContext* ctx, json_object* curve, bool embedded, CPackChunk* chunk);

// Dumps the record at `at`, each line indented; answers the offset just
// behind it, or 0 when it runs past the file.
uint64_t PackSequence_Dump(const CPackFileView& file, uint64_t at, int indent, std::string* out);
uint64_t PackCurve_Dump(const CPackFileView& file, uint64_t at, bool embedded, int indent, std::string* out);
